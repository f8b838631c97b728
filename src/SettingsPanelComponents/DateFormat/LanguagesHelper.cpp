/*
 * Makes the list of languages from a fixed string of tags, giving each its English name from a
 * small table or, failing that, from ICU. The list is built on first use and then shared.
 */
#include "SettingsPanelComponents/DateFormat/LanguagesHelper.h"

#include <QHash>

#include <unicode/locid.h>

namespace Vistaloom::LanguagesHelper {
namespace {

// The options keep this order, as nothing sorts them later. Exactly one space must part two tags,
// also where a literal ends: without it "en-US" and "en-GB" would become the single tag
// "en-USen-GB".
constexpr char Tags[] =
    "aa af ak sq am ar hy as az bm ba eu be bn bs br bg my ca ce zh zh-Hans zh-Hant kw co hr cs da dv nl dz en-US "
    "en-GB en eo et ee fo fi fr ff gl gd gv ka de el kl gn gu ha he hi hu is ig id ia iu ga it ja jv kn ks kk km ki rw "
    "rn ky ko ku lo la lv ln lt lu lg lb mk mg ms ml mt mi mr mn nd ne no nb nn ii oc cu or om os ps fa pl pt pa qu rm "
    "ro ru se sg sa sr st tn sn sd si ss sk sl so nr es sw sv tg ta tt te th bo ti to ts tr tk ug uk ur uz ve vi vo cy "
    "wo fy xh yi yo zu";

QString EnglishName(const QString& tag) {
    // Where ICU's name is not the one that the list is sorted by, or does not tell two entries apart.
    static const QHash<QString, QString> ownNames{
        {"zh-Hans", "Chinese (Simplified)"},
        {"zh-Hant", "Chinese (Traditional)"},
        {"dv", "Divehi, Dhivehi, Maldivian"},
        {"en-US", "English (American)"},
        {"en-GB", "English (British)"},
        {"en", "English (Other)"},
        {"gd", "Gaelic (Scottish)"},
        {"gv", "Gaelic (Manx)"},
        {"lu", "Luga-Katanga"},
        {"nd", "Northern Ndebele"},
        {"nb", "Norwegian bokmål"},
        {"cu", "Old Church Slavonic, Old Bulgarian"},
        {"fa", "Persian (Farsi)"},
        {"bn", "Bengali"},
        {"kl", "Greenlandic"},
        {"rn", "Kirundi"},
        {"lg", "Luganda"},
        {"ii", "Nuosu"},
        {"se", "Sami (Northern)"},
        {"st", "Sesotho"},
        {"tn", "Setswana"},
        {"ss", "Siswati"},
    };
    if (const auto own = ownNames.constFind(tag); own != ownNames.cend())
        return *own;
    icu::UnicodeString name;
    // This names the language without its script or region, so "zh-Hans" and "zh-Hant" would both
    // be "Chinese" if the table above did not hold them.
    icu::Locale(qPrintable(tag)).getDisplayLanguage(icu::Locale::getEnglish(), name);
    // The length is passed because ICU's buffer need not end in a null.
    return QString::fromUtf16(name.getBuffer(), name.length());
}

} // namespace

const Options<QString>& LanguageOptions() {
    // A static local is initialized once even if several threads arrive together, and the returned
    // reference stays valid until the program's static objects are destroyed.
    static const Options<QString> options = [] {
        Options<QString> list{{QString(), "App default"}};
        for (const QString& tag : QString(Tags).split(u' '))
            list.push_back({tag, EnglishName(tag)});
        return list;
    }();
    return options;
}

} // namespace Vistaloom::LanguagesHelper
