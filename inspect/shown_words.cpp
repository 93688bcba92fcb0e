/*
 * Turns a Words into display text: a literal is returned at once, a phrase gets its Chinese form
 * or, failing that, its English one, and then has its placeholders filled. Arguments are Words
 * themselves, so shown() calls itself for each one used.
 */
#include "inspect/shown_words.h"

#include <QByteArray>
#include <QTranslator>

#include <algorithm>
#include <climits>

namespace {

// The translations, loaded once, on first use, from the library's resources.
class ChineseWords {
public:
    ChineseWords() : loaded_(translator_.load(QStringLiteral(":/i18n/sectorview_zh_CN.qm"))) {}

    [[nodiscard]] QString translate(const Phrase& phrase, int count) const {
        if (!loaded_) return {};
        // The translator takes null-terminated strings, and the phrase's parts come as pointer and
        // length, so they are copied.
        const QByteArray context(phrase.context.data(),
                                 static_cast<qsizetype>(phrase.context.size()));
        const QByteArray source(phrase.source.data(), static_cast<qsizetype>(phrase.source.size()));
        return translator_.translate(context.constData(), source.constData(), nullptr, count);
    }

private:
    QTranslator translator_;
    bool loaded_;
};

const ChineseWords& chineseWords() {
    static const ChineseWords words;
    return words;
}

// The English form, where the translations lack the phrase: a counted
// source holds "one|other".
QString englishForm(const Words& words) {
    const QString source = QString::fromUtf8(words.phrase.source.data(),
                                             static_cast<qsizetype>(words.phrase.source.size()));
    const qsizetype bar = source.indexOf(QLatin1Char('|'));
    // With the source "file|files", a count of 1 gives "file", 0 or 5 give "files"; without a
    // count the source is kept whole.
    if (!words.count || bar < 0) return source;
    return *words.count == 1 ? source.left(bar) : source.mid(bar + 1);
}

}  // namespace

QString shown(const Words& words) {
    if (words.phrase.source.empty()) return QString::fromStdString(words.literal);
    // -1 tells the translator there is no count. Larger counts are capped at INT_MAX to fit its
    // int, while %n below still prints the full number.
    const int count =
        words.count ? static_cast<int>(std::min<std::uint64_t>(*words.count, INT_MAX)) : -1;
    QString form = chineseWords().translate(words.phrase, count);
    if (form.isEmpty()) form = englishForm(words);

    QString text;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar next = i + 1 < form.size() ? form[i + 1] : QChar();
        const auto argument = static_cast<std::size_t>(next.unicode() - u'1');
        if (form[i] == u'%' && next == u'n' && words.count) {
            text += QString::number(*words.count);
            ++i;
        } else if (form[i] == u'%' && next >= u'1' && next <= u'9' &&
                   argument < words.arguments.size()) {
            text += shown(words.arguments[argument]);
            ++i;
        } else {
            // A placeholder with no matching argument or count stays in the text as written.
            text += form[i];
        }
    }
    return text;
}
