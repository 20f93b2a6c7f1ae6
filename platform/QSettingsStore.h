#pragma once

#include "SettingsStore.h"

#include <QSettings>
#include <QString>

class QSettingsStore final : public SettingsStore {
public:
    // The user's own store.
    QSettingsStore();
    // A store in the given file, for tools and tests.
    explicit QSettingsStore(const QString& fileName);

    int32_t intValue(const std::string& key) const override;
    float floatValue(const std::string& key) const override;
    std::string stringValue(const std::string& key) const override;
    void setIntValue(const std::string& key, int32_t value) override;
    void setFloatValue(const std::string& key, float value) override;
    void setStringValue(const std::string& key, const std::string& value) override;
    bool sync() override;
    // The folder the user's own store lies in, for files kept beside it.
    static QString userFolder();

private:
    double numberValue(const std::string& key) const;
    void store(const std::string& key, const QString& text);
    void removeLeftovers();

    mutable QSettings settings_;
};
