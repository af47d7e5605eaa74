// The fixed Turkish texts of the help page, shown whatever the language.
#include "tutorial/HelpPopUp.h"

namespace okey {

// The general rules, which the page's timer puts in when the text area is still empty. The string
// is built on the first call and lives until the program ends, so callers may keep the reference.
const std::string& HelpPopUp::rulesText() {
    // The pieces are joined by the compiler with nothing between them, so a sentence running over
    // two pieces needs its space inside the quotes. The tags take effect because the page sets its
    // text area to HTML; a tag left open would run on into the sections after it. Scores and
    // limits are plain words here, not taken from the game's constants: a change to the 101
    // opening or to the doubling of -101 and 202 to -202 and 404 must be repeated by hand.
    static const std::string text =
        "<b>Kurallar</b><br/>"
        "<p>Oyun dört kişiyle birkaç el üzerinden oynanır. Amaç, oyunu olabildiğince az puanla bitirmektir; "
        "tüm eller sonunda en az puanı olan oyuncu kazanır. Puanlar, elde kalan taşların üzerindeki sayılardır. "
        "Bir el, oyunculardan biri elini bitirdiğinde ya da ortadaki taşlar tükendiğinde sona erer.</p><br/>"

        "<b>Oyuna Başlarken</b><br/>"
        "<p>Dağıtan oyuncu her oyuncuya 21, kendine 22 taş verir. Açılan bir gösterge taşı okeyi belirler.</p>"
        "<p>Oyun saatin tersi yönünde oynanır; dağıtan oyuncu taş çekmeden bir taş atarak başlar. Her sırada "
        "oyuncu ortadan bir taş çeker ya da bir önceki oyuncunun attığı taşı alır, perleri 101'e ulaşıyorsa "
        "isterse elini açar ve her zaman bir taş atar; elindeki bütün taşları yere açmış olsa bile.</p><br/>"

        "<b>Okey Taşı</b><br/>"
        "<p>Okey her oyunda değişir: gösterge taşının kendi renginde bir üstündeki taştır.</p>"
        "<p>İki sahte okey taşı bu taşın yerini tutar ve diğer taşlardan farklı görünür. Örneğin gösterge "
        "mavi 5 ise okey mavi 6'dır.</p><br/>"

        "<b>Perler ve el açmak</b><br/>"
        "<p>El açmak için perlerin toplamı en az 101 olmalıdır. Perler, aynı sayının farklı renklerinden 3 ya da "
        "4 taşlık gruplar ya da aynı renkte en az 3 taşlık sıralı dizilerdir.</p>"
        "<p>Yerdeki perlere taş işlemek için önce elin açılmış olması gerekir; ikisi aynı sırada yapılabilir. "
        "Önceki oyuncudan alınan taş kullanılmalıdır; el henüz açılmadıysa açılışta. Kullanılamazsa taş geri "
        "verilir ve cezasız olarak ortadan bir taş çekilir.</p><br/>"

        "<b>Çiftler</b><br/>"
        "<p>Elin açılmasının diğer yolu en az beş çift dizmektir. Çiftle açan oyuncu o oyunda per açamaz ama "
        "diğer oyuncuların perlerine taş işleyebilir. Dört oyuncu da çiftle açarsa el cezasız olarak iptal "
        "edilir.</p><br/>"

        "<b>Puanlama</b><br/>"
        "<p>Bir oyuncu elini bitirdiğinde el sona erer ve her oyuncuya puanı yazılır:</p>"
        "<ul>"
        "<li>Eli bitiren oyuncuya -101, diğerlerine ellerinde kalan taşların puanı, hiç açmamış oyuncuya 202 "
        "yazılır.</li>"
        "<li>El okeyle bitirilirse her şey iki katına çıkar: -202, açmamış oyunculara 404.</li>"
        "<li>Çiftle açan oyuncunun elinde kalan puanlar iki kat yazılır; çiftle biten elde diğerlerinin puanları "
        "da iki katına çıkar.</li>"
        "<li>Kimse açmamışken elini tek seferde bitiren oyuncu puanları iki katına, okeyle bir kat daha "
        "çıkarır: -808 ve 808.</li>"
        "</ul>"
        "<p>Oyunun sonunda tüm puanlar toplanır ve en düşük toplamı olan oyuncu kazanır.</p><br/>"

        "<b>Ceza puanları</b><br/>"
        "<p>Aşağıdaki durumlarda oyuncuya 101 ceza puanı yazılır:</p>"
        "<ul>"
        "<li>101'e ulaşmayan bir açılış yapıp geri almak.</li>"
        "<li>Yerdeki bir pere işlenebilecek bir taşı atmak; el açılmadan önce bile.</li>"
        "<li>Eli bitiren son taş için ceza yazılmaz.</li>"
        "<li>Yerdeki perlere işlenen birden fazla taşı geri almak (yalnızca sonuncusu geri alınabilir).</li>"
        "</ul><br/>";
    return text;
}

// The tournament rules, which replace the whole text of the area when their button is triggered.
// They must not be empty: the page's timer tests for empty text, and would otherwise put the
// general rules over them on a page opened on the tournament rules.
const std::string& HelpPopUp::tournamentRulesText() {
    // Built once, like the general rules, and kept apart from them, so a rule that holds for both
    // has to be changed in both texts. The Turkish letters stand directly in the literals, so the
    // file's encoding must be the one the compiler expects.
    static const std::string text =
        "<h2><b>TURNUVA KURALLARI</b></h2>"
        "<ul>"
        "<li>Turnuva 7 aşamadan oluşur.</li>"
        "<li>Her masada en az ceza puanı alan iki oyuncu bir üst aşamaya çıkar.</li>"
        "<li>Toplam 2 oyun kaybeden oyuncu turnuvadan elenir ve o ana kadar kazandığı ödülleri alır.</li>"
        "<li>Masadan ayrılmak kaybedilmiş oyun sayılır.</li>"
        "<li>Oyunlar katlamasız, yardımlı, tek elli ve tek oyunludur.</li>"
        "<li>Soldan alınan taşla per açmak için elin daha önce 101'i geçmiş olması gerekir.</li>"
        "<li>Çift açan oyuncu yere açılan bütün taşları görür.</li>"
        "<li>Seri diz ve çift diz düğmeleri turnuva oyunlarında çalışmaz.</li>"
        "</ul>";
    return text;
}

}  // namespace okey
