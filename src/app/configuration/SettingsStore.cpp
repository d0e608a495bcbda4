/*
 * Keeps the display's stored values in QSettings. The store is the per-user one, a separate one
 * for each named instance, or an INI file given by name. Reads accept native numbers and booleans,
 * or text read as a number or a boolean word; anything else gives the fallback. sync() writes the
 * values out and reports whether QSettings met an error.
 */
#include "SettingsStore.h"

#include "captions/IntegerPrefix.h"

#include <QSettings>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char Organisation[] = "Quillmarch";
constexpr char Application[] = "Brindlecast LCD";

// A whole number: decimal, or hexadecimal after "$" or "0x" (a bare "x" is no number here).
std::optional<int> numberIn(const QString& text) {
    qsizetype i = 0;
    // The blanks and the sign are skipped only to look at the first character after them;
    // CompleteInteger still gets the whole text.
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Refuses "x12" and "-x12" before CompleteInteger sees them.
    if (i < text.size() && (text[i] == u'x' || text[i] == u'X'))
        return std::nullopt;
    return CompleteInteger(text);
}

} // namespace

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QString::fromLatin1(Organisation), QString::fromLatin1(Application))) {}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

// An empty name gives the shared store. Any other name gives a store named after the application
// and the instance, so displays run side by side keep apart.
std::unique_ptr<SettingsStore> SettingsStore::forInstance(const QString& instance) {
    if (instance.isEmpty())
        return std::make_unique<SettingsStore>();
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<QSettings>(
        QString::fromLatin1(Organisation), QString::fromLatin1(Application) + u" - "_s + instance)));
}

SettingsStore::SettingsStore(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

int SettingsStore::readInteger(const QString& name, int fallback) const {
    const QVariant value = m_settings->value(name);
    if (!value.isValid())
        return fallback;
    // Integers written by writeInteger come back as native types. Text, as an INI file holds it,
    // is trimmed and parsed by numberIn.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::UInt) {
        return value.toInt();
    }
    // Any other type, such as a list, gives the fallback.
    if (value.typeId() != QMetaType::QString)
        return fallback;
    return numberIn(value.toString().trimmed()).value_or(fallback);
}

bool SettingsStore::readBoolean(const QString& name, bool fallback) const {
    const QVariant value = m_settings->value(name);
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Tried in order: TRUE, YES or Y, then FALSE, NO or N, in any letter case, then a number,
    // where any non-zero value is true ("2" reads as true).
    const QString text = value.toString().trimmed();
    static const std::array<QString, 3> Truths = {u"TRUE"_s, u"YES"_s, u"Y"_s};
    static const std::array<QString, 3> Falsehoods = {u"FALSE"_s, u"NO"_s, u"N"_s};
    for (const QString& word : Truths) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const QString& word : Falsehoods) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return false;
    }
    if (const std::optional<int> number = numberIn(text))
        return *number != 0;
    return fallback;
}

QString SettingsStore::readText(const QString& name, const QString& fallback) const {
    const QVariant value = m_settings->value(name);
    // A value that cannot become a string gives the fallback rather than empty text.
    if (!value.isValid() || !value.canConvert<QString>())
        return fallback;
    return value.toString();
}

void SettingsStore::writeInteger(const QString& name, int value) {
    m_settings->setValue(name, value);
}

void SettingsStore::writeBoolean(const QString& name, bool value) {
    // Written as the words TRUE or FALSE, which readBoolean accepts again.
    m_settings->setValue(name, value ? u"TRUE"_s : u"FALSE"_s);
}

void SettingsStore::writeText(const QString& name, const QString& value) {
    m_settings->setValue(name, value);
}

void SettingsStore::remove(const QString& name) {
    m_settings->remove(name);
}

QString SettingsStore::fileName() const {
    return m_settings->fileName();
}

bool SettingsStore::sync() {
    // The status is read after the sync, so a failed write returns false.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
