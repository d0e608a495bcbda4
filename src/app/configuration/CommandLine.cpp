/*
 * Splits a raw command line into parameters and answers switch and value queries over them, always
 * skipping parameter 0.
 */
#include "CommandLine.h"

#include "captions/IntegerPrefix.h"

#include <optional>

namespace {

bool isSeparator(QChar c) {
    // NUL is not a separator: it ends the splitting instead.
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// The end of the text counts as a NUL: a separator run and a parameter both stop there.
QChar charAt(QStringView text, qsizetype i) {
    return i < text.size() ? text[i] : QChar(u'\0');
}

QString asciiUpper(QStringView text) {
    QString upper = text.toString();
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    }
    return upper;
}

} // namespace

QStringList SplitCommandLine(QStringView text) {
    QStringList parameters;
    qsizetype i = 0;
    for (;;) {
        for (;;) {
            while (i < text.size() && isSeparator(text[i]))
                ++i;
            // An empty quoted pair before a parameter is skipped like a separator, so a "" b gives
            // a and b, not an empty parameter.
            if (charAt(text, i) == u'"' && charAt(text, i + 1) == u'"')
                i += 2;
            else
                break;
        }
        QString parameter;
        // Quotes are removed and only group characters, so a"b c"d becomes one parameter ab cd; an
        // unclosed quote runs to the end.
        while (charAt(text, i).unicode() > 32) {
            if (text[i] == u'"') {
                ++i;
                while (i < text.size() && text[i] != u'"' && text[i] != u'\0')
                    parameter += text[i++];
                if (i < text.size() && text[i] == u'"')
                    ++i;
            } else {
                parameter += text[i++];
            }
        }
        // Nothing left, or a NUL reached, ends the list.
        if (parameter.isEmpty())
            break;
        parameters.append(parameter);
    }
    return parameters;
}

CommandLine::CommandLine(QStringList parameters) : m_parameters(std::move(parameters)) {}

bool CommandLine::FindCmdLineSwitch(QStringView name) const {
    for (qsizetype i = 1; i < m_parameters.size(); ++i) {
        const QString& parameter = m_parameters[i];
        if (parameter.isEmpty() || (parameter[0] != u'-' && parameter[0] != u'/'))
            continue;
        if (QStringView(parameter).sliced(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CommandLine::ReturnParamStr(QStringView name) const {
    if (!FindCmdLineSwitch(name))
        return {};
    const QString key = asciiUpper(QString(u'/').append(name));
    QString value;
    for (qsizetype i = 1; i < m_parameters.size(); ++i) {
        // The value is the parameter after one equal to '/' and the name, ignoring ASCII case; the
        // last match wins, and a match at the very end gives an empty value.
        if (asciiUpper(m_parameters[i]) == key)
            value = i + 1 < m_parameters.size() ? m_parameters[i + 1] : QString();
    }
    return value;
}

qint32 CommandLine::ReturnParamInt(QStringView name) const {
    // An absent switch and text that CompleteInteger rejects both give 0.
    return CompleteInteger(ReturnParamStr(name)).value_or(0);
}
