#include "QSettingsUserDefaults.h"

#include "Log.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

QString toKey(const std::string& key)
{
    return QString::fromStdString(key);
}

} // namespace

QSettingsUserDefaults::QSettingsUserDefaults()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Sonaro"), QStringLiteral("sonaro"))
{
}

QSettingsUserDefaults::QSettingsUserDefaults(const QString& fileName)
    : settings_(fileName, QSettings::IniFormat)
{
}

// NaN when the key is absent or does not hold a number, so that callers see 0.
double QSettingsUserDefaults::numberForKey(const std::string& key) const
{
    const QVariant value = settings_.value(toKey(key));
    if (!value.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : std::numeric_limits<double>::quiet_NaN();
}

int32_t QSettingsUserDefaults::integerForKey(const std::string& key) const
{
    const double number = numberForKey(key);
    if (!std::isfinite(number) || number < std::numeric_limits<int32_t>::min()
        || number > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(number);
}

float QSettingsUserDefaults::floatForKey(const std::string& key) const
{
    const double number = numberForKey(key);
    const float value = static_cast<float>(number);
    return std::isfinite(value) ? value : 0.0f;
}

void QSettingsUserDefaults::setIntegerForKey(int32_t value, const std::string& key)
{
    store(key, QString::number(value));
}

void QSettingsUserDefaults::setFloatForKey(float value, const std::string& key)
{
    // The shortest text that reads back as the same float: "0.4", not "0.400000006".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    store(key, QString::fromLatin1(text, static_cast<int>(result.ptr - text)));
}

void QSettingsUserDefaults::store(const std::string& key, const QString& text)
{
    settings_.setValue(toKey(key), text);
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        Log::line("Cannot save the setting %s to %s", key.c_str(), settings_.fileName().toLocal8Bit().constData());
}
