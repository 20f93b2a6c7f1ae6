#pragma once

#include "UserDefaults.h"

#include <QSettings>
#include <QString>

class QSettingsUserDefaults final : public UserDefaults {
public:
    // The user's own store.
    QSettingsUserDefaults();
    // A store in the given file, for tools and tests.
    explicit QSettingsUserDefaults(const QString& fileName);

    int32_t integerForKey(const std::string& key) const override;
    float floatForKey(const std::string& key) const override;
    std::string stringForKey(const std::string& key) const override;
    void setIntegerForKey(int32_t value, const std::string& key) override;
    void setFloatForKey(float value, const std::string& key) override;
    void setStringForKey(const std::string& value, const std::string& key) override;
    bool synchronize() override;
    // The folder the user's own store lies in, for files kept beside it.
    static QString userFolder();

private:
    double numberForKey(const std::string& key) const;
    void store(const std::string& key, const QString& text);
    void removeLeftovers();

    mutable QSettings settings_;
};
