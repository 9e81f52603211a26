/*
 * Holds the surah names in one table that is built on the first call and shared by all later ones.
 * Position is the only link between a name and its surah: entry 0 is surah 1 and entry 113 is
 * surah 114. An entry added, dropped or moved therefore gives the wrong name to the surahs after
 * it, with no error to show for it.
 */
#include "data/model/soureh_names.h"

// Callers index the list with the surah number minus 1, so surah 20 is entry 19. Nothing here
// checks the range: a number outside 1 to 114, such as the 0 of a record whose chapter was Null,
// has to be caught before indexing. The names stand three to a row, so the row with index 12,
// counting from 0, opens with surah 37.
const QStringList &sourehNamesList()
{
    // Exactly as the reader searches them: surah 3 holds a space, surah 5 a kasra, 38 and 50
    // are single letters.
    static const QStringList names = {
        QStringLiteral("الفاتحه"),  QStringLiteral("البقره"),   QStringLiteral("آل عمران"),
        QStringLiteral("النسا"),    QStringLiteral("الماِئده"),  QStringLiteral("الانعام"),
        QStringLiteral("الاعراف"),  QStringLiteral("الانفعال"), QStringLiteral("التوبه"),
        QStringLiteral("یونس"),     QStringLiteral("هود"),      QStringLiteral("یوسف"),
        QStringLiteral("الرعد"),    QStringLiteral("ابراهیم"),  QStringLiteral("الحجر"),
        QStringLiteral("النحل"),    QStringLiteral("الاسرا"),   QStringLiteral("الکهف"),
        QStringLiteral("مریم"),     QStringLiteral("طه"),       QStringLiteral("الانبیا"),
        QStringLiteral("الحج"),     QStringLiteral("المومنون"), QStringLiteral("النور"),
        QStringLiteral("الفرقان"),  QStringLiteral("الشعرا"),   QStringLiteral("النمل"),
        QStringLiteral("القصص"),    QStringLiteral("العنکبوت"), QStringLiteral("الروم"),
        QStringLiteral("لقمان"),    QStringLiteral("السجده"),   QStringLiteral("الاحزاب"),
        QStringLiteral("سبا"),      QStringLiteral("فاطر"),     QStringLiteral("یس"),
        QStringLiteral("الصافات"),  QStringLiteral("ص"),        QStringLiteral("الزمر"),
        QStringLiteral("غافر"),     QStringLiteral("فصلت"),     QStringLiteral("الشوری"),
        QStringLiteral("الزخرف"),   QStringLiteral("الدخان"),   QStringLiteral("الجاثیه"),
        QStringLiteral("الاحقاف"),  QStringLiteral("محمد"),     QStringLiteral("الفتح"),
        QStringLiteral("الحجرات"),  QStringLiteral("ق"),        QStringLiteral("الذاریات"),
        QStringLiteral("الطور"),    QStringLiteral("النجم"),    QStringLiteral("القمر"),
        QStringLiteral("الرحمن"),   QStringLiteral("الواقعه"),  QStringLiteral("الحدید"),
        QStringLiteral("المجادله"), QStringLiteral("الحشر"),    QStringLiteral("الممتحنه"),
        QStringLiteral("الصف"),     QStringLiteral("الجمعه"),   QStringLiteral("المنافقون"),
        QStringLiteral("التغابن"),  QStringLiteral("الطلاق"),   QStringLiteral("التحریم"),
        QStringLiteral("الملک"),    QStringLiteral("القلم"),    QStringLiteral("الحاقه"),
        QStringLiteral("المعارج"),  QStringLiteral("نوح"),      QStringLiteral("الجن"),
        QStringLiteral("المزمل"),   QStringLiteral("المدثر"),   QStringLiteral("القیامه"),
        QStringLiteral("الانسان"),  QStringLiteral("المرسلات"), QStringLiteral("النبا"),
        QStringLiteral("النازعات"), QStringLiteral("عبس"),      QStringLiteral("التکویر"),
        QStringLiteral("الانفطار"), QStringLiteral("المطففین"), QStringLiteral("الانشقاق"),
        QStringLiteral("البروج"),   QStringLiteral("الطارق"),   QStringLiteral("الاعلی"),
        QStringLiteral("الغاشیه"),  QStringLiteral("الفجر"),    QStringLiteral("البلد"),
        QStringLiteral("الشمس"),    QStringLiteral("اللیل"),    QStringLiteral("الضحی"),
        QStringLiteral("الشرح"),    QStringLiteral("التین"),    QStringLiteral("العلق"),
        QStringLiteral("القدر"),    QStringLiteral("البینه"),   QStringLiteral("الزلزله"),
        QStringLiteral("العادیات"), QStringLiteral("القارعه"),  QStringLiteral("التکاثر"),
        QStringLiteral("العصر"),    QStringLiteral("الهمزه"),   QStringLiteral("الفیل"),
        QStringLiteral("قریش"),     QStringLiteral("الماعون"),  QStringLiteral("الکوثر"),
        QStringLiteral("الکافرون"), QStringLiteral("النصر"),    QStringLiteral("المسد"),
        QStringLiteral("الاخلاص"),  QStringLiteral("الفلق"),    QStringLiteral("الناس"),
    };
    // Hands out the table itself and not a copy. The reference stays good until the statics are
    // destroyed at program exit, so it may be kept, and the const stops a caller from changing the
    // names for everyone else.
    return names;
}
