// Names as people write them in scripts whose letters take their shapes from their neighbours, join, reorder or stack,
// and with marks and pictures made of several characters: what a measure of text width must hold for.
#pragma once

#include <QString>
#include <QStringList>

namespace Vistaloom::Testing {

/// One name of each kind.
inline QStringList NamesInManyScripts() {
    return {
        QString::fromUtf8("غروب ذهبي دافئ"),                       // Arabic, joined
        QString::fromUtf8("ظلال ناعمة ـــهــ"),                    // Arabic, with a long middle joiner
        QString::fromUtf8("אור ערב רך"),                           // Hebrew
        QString::fromUtf8("שָׁלוֹם עֲרָבִית"),                           // Hebrew with its points
        QString::fromUtf8("แสงยามเย็นที่อบอุ่น"),                       // Thai
        QString::fromUtf8("따뜻한 저녁 빛"),                       // Hangul
        QString::fromUtf8("\u1112\u1161\u11ab\u1100\u1173\u11af"), // Hangul as the letters that make its blocks
        QString::fromUtf8("गर्म शाम की रोशनी"),                     // Devanagari, with conjuncts
        QString::fromUtf8("क्षत्रिय ज्ञान।॑"),                         // and a mark on a sign that takes none
        QString::fromUtf8("Cafe\u0301 cre\u0300me"),               // Latin with combining accents
        QString::fromUtf8("\u0301 leading mark"),
        QString::fromUtf8(
            "Sunset 🌅 family 👨‍👩‍👧 👍🏽 🇫🇷 ✅"), // emoji, joined ones, a skin tone, a flag,
                                                                            // one of the basic plane
    };
}

} // namespace Vistaloom::Testing
