/*
 * Builds the guide's text documents and writes each one as text/<number>.atx. demo_texts takes
 * each screen of demo_screens and makes its card text, numbered codice x 10 + 1, from the screen's
 * body followed by that card's paragraphs in kCardPages. It then adds the texts of kOtherTexts,
 * whose title is printed only when no screen answers to number / 10. document joins the parts into
 * <p> paragraphs; it escapes the title and the body but passes the table paragraphs through with
 * their links intact. write_demo_texts writes the list in order and stops at the first file it
 * cannot write.
 */
#include "demo_texts.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "demo_database.h"

namespace demo {

namespace {

// The paragraphs that follow each card's opening paragraph (its struttura
// body). Links name the main text of a card: <a href="#codice x 10 + 1">.
struct CardPages {
    // Matched against DemoScreen::codice. The text it extends is numbered codice x 10 + 1, so 101
    // gives 1011, the target that the other cards' links name.
    int32_t codice;
    // Written after the opening paragraph without escaping, so they may carry markup such as the
    // <a href> links. A literal & or < in them would have to be written as an entity already.
    std::vector<const char*> paragraphs;
    // Only 403 sets it to false here, so its text gets no trailing kScrolledTextEnd.
    bool scrolls = true;  // longer than the card's pane: it ends with kScrolledTextEnd
};

// Each codice appears once. demo_texts does not stop at the first match, so a repeated codice
// would add a second text with the same number.
const std::vector<CardPages> kCardPages = {
    {403,
     {"Intorno alla conca si alzano le <a href=\"#9601\">Dolomiti</a>: un menu accanto al loro testo porta "
      "di nuovo a questa scheda."},
     false},
    {101,
     {"Il cuore della Roma antica è la valle del Foro Romano, tra il Palatino e il "
      "Campidoglio: qui passava la Via Sacra, qui si tenevano i trionfi dei generali vittoriosi. Poco oltre si "
      "alza il Colosseo, l'anfiteatro Flavio, inaugurato nell'80 dopo Cristo con cento giorni di giochi.",
      "Dal Campidoglio, la piazza disegnata da Michelangelo, si scende verso il Pantheon, il tempio di tutti gli "
      "dei, la cui cupola di calcestruzzo resta ancora oggi la più grande mai costruita senza armature. A pochi "
      "passi si aprono piazza Navona, con la fontana dei Quattro Fiumi del Bernini, e la fontana di Trevi.",
      "Oltre il Tevere, la basilica di San Pietro e i Musei Vaticani custodiscono la Cappella Sistina. Chi ama "
      "il Rinascimento troverà qui l'eco di <a href=\"#1021\">Firenze</a>: Michelangelo e Raffaello lavorarono "
      "per i papi dopo essersi formati alla corte dei Medici.",
      "Trastevere, con i suoi vicoli e le sue trattorie, è il luogo giusto per la sera. Da Roma il treno porta in "
      "poco più di un'ora a <a href=\"#2011\">Napoli</a>, e da lì alla <a href=\"#2021\">Costiera "
      "amalfitana</a>.",
      "Consiglio di viaggio: molti musei chiudono il lunedì; la prima domenica del mese l'ingresso ai musei "
      "statali è gratuito, ma le code sono lunghe. Conviene prenotare la visita ai Musei Vaticani."}},
    {102,
     {"La cupola di Santa Maria del Fiore, alzata dal Brunelleschi senza centine tra il 1420 e il 1436, domina "
      "ancora oggi i tetti della città. Accanto si alzano il campanile di Giotto e il Battistero, con la Porta "
      "del Paradiso del Ghiberti.",
      "Piazza della Signoria è il salotto politico di Firenze: Palazzo Vecchio, la Loggia dei Lanzi e, a pochi "
      "passi, la Galleria degli Uffizi, dove si vedono la Primavera e la Nascita di Venere del Botticelli.",
      "Attraversato l'Arno sul Ponte Vecchio, con le botteghe degli orafi, si arriva a Palazzo Pitti e al "
      "giardino di Boboli. Il corridoio vasariano collegava un tempo i due palazzi dei Medici.",
      "Da Firenze si raggiunge in treno <a href=\"#3021\">Bologna</a> in mezz'ora, e in meno di due ore "
      "<a href=\"#1011\">Roma</a> o <a href=\"#1031\">Venezia</a>.",
      "Da non perdere: il tramonto da piazzale Michelangelo, una bistecca alla fiorentina in Oltrarno, il mercato "
      "di San Lorenzo e la collina di Fiesole, che guarda la città dall'alto."}},
    {103,
     {"Piazza San Marco, che Napoleone chiamò il più bel salotto d'Europa, si apre sulla basilica dorata e sul "
      "Palazzo Ducale, sede del governo della Serenissima per quasi mille anni.",
      "Il Canal Grande attraversa la città con un'ampia S: lo percorre il vaporetto della linea 1, davanti a "
      "palazzi gotici e rinascimentali, fino al ponte di Rialto e al suo mercato del pesce.",
      "Le isole della laguna meritano una giornata: a Murano si soffia il vetro, a Burano le case sono dipinte di "
      "colori vivaci e le donne lavorano ancora il merletto, a Torcello resta la basilica più antica.",
      "Venezia fu una potenza del mare come le repubbliche marinare del Sud; chi viaggia verso "
      "<a href=\"#2021\">Amalfi</a> ne ritrova le tracce. In treno si arriva a <a href=\"#3011\">Milano</a> in due "
      "ore e mezza.",
      "Consiglio di viaggio: l'acqua alta arriva soprattutto in autunno e in inverno; le passerelle permettono di "
      "attraversare San Marco. Il biglietto giornaliero del vaporetto conviene a chi si sposta molto."}},
    {201,
     {"Spaccanapoli taglia in linea retta il centro antico, patrimonio dell'umanità: lungo la strada si "
      "incontrano il chiostro maiolicato di Santa Chiara, la cappella Sansevero con il Cristo velato e le "
      "botteghe dei presepi di San Gregorio Armeno.",
      "Il Museo Archeologico Nazionale custodisce i tesori di Pompei ed Ercolano: affreschi, mosaici come quello "
      "della battaglia di Alessandro, statue della collezione Farnese.",
      "Dal lungomare di via Caracciolo lo sguardo corre da Castel dell'Ovo fino al Vesuvio e a Capri. Alla sera "
      "la città si ritrova nei vicoli, davanti a una pizza margherita.",
      "Da Napoli partono i traghetti per le isole e gli autobus per la <a href=\"#2021\">Costiera "
      "amalfitana</a>; le navi della notte portano in <a href=\"#2031\">Sicilia</a>. Chi sale verso nord "
      "raggiunge <a href=\"#1011\">Roma</a> in poco più di un'ora.",
      "Consiglio di viaggio: la Circumvesuviana porta a Pompei ed Ercolano in mezz'ora; per il cratere del "
      "Vesuvio servono scarpe comode e un biglietto comprato in anticipo."}},
    {202,
     {"Positano scende verso il mare in una cascata di case bianche e rosa; Amalfi, antica repubblica marinara, "
      "conserva il duomo di Sant'Andrea con la sua scalinata e il chiostro del Paradiso.",
      "Ravello, sospesa sopra la costa, offre i giardini di Villa Rufolo e di Villa Cimbrone, con la terrazza "
      "dell'Infinito. D'estate vi si tiene un festival di musica.",
      "I limoni della costa, coltivati su terrazze strappate alla roccia, danno il limoncello; le ceramiche di "
      "Vietri colorano le piazze e le chiese.",
      "La costa si raggiunge da <a href=\"#2011\">Napoli</a> o da Salerno. Chi viene da <a href=\"#1031\">"
      "Venezia</a> ritroverà qui un'altra storia di mercanti e di mare.",
      "Consiglio di viaggio: la strada statale è stretta e trafficata d'estate; i battelli tra Salerno, Amalfi e "
      "Positano sono il modo più comodo per spostarsi."}},
    {203,
     {"A Palermo si incontrano arabi, normanni e spagnoli: la Cappella Palatina, la cattedrale, i mercati della "
      "Vucciria e di Ballarò. Poco sopra la città, il duomo di Monreale è coperto di mosaici d'oro.",
      "La Valle dei Templi di Agrigento conserva il tempio della Concordia, uno dei templi dorici meglio "
      "conservati al mondo. Siracusa, con l'isola di Ortigia e il teatro greco, fu la rivale di Atene.",
      "L'Etna, il vulcano attivo più alto d'Europa, domina la costa orientale; a Taormina il teatro antico guarda "
      "il mare e la montagna insieme.",
      "Noto, Modica e Ragusa furono ricostruite in stile barocco dopo il terremoto del 1693. Le navi per la "
      "Sicilia partono da <a href=\"#2011\">Napoli</a>; il viaggio in treno da <a href=\"#3031\">Bari</a> è "
      "lungo ma bello.",
      "Consiglio di viaggio: la primavera è la stagione migliore, quando le campagne sono verdi e il caldo non è "
      "ancora forte; la granita con la brioche è la colazione dei siciliani."}},
    {301,
     {"Il Duomo di Milano, cominciato nel 1386, ha richiesto quasi sei secoli di lavoro: dalle sue terrazze, tra "
      "guglie e statue, nelle giornate limpide si vedono le Alpi. Accanto si apre la Galleria Vittorio "
      "Emanuele II.",
      "Il Teatro alla Scala è il tempio della lirica; nel refettorio di Santa Maria delle Grazie si visita il "
      "Cenacolo di Leonardo, su prenotazione e a piccoli gruppi.",
      "Il Castello Sforzesco custodisce la Pietà Rondanini, l'ultima opera di Michelangelo; la Pinacoteca di "
      "Brera raccoglie Mantegna, Raffaello e Caravaggio.",
      "Da Milano i treni veloci portano a <a href=\"#3021\">Bologna</a> in un'ora, a <a href=\"#1021\">"
      "Firenze</a> in meno di due, a <a href=\"#1031\">Venezia</a> in due ore e mezza.",
      "Consiglio di viaggio: i Navigli sono il quartiere dell'aperitivo; i laghi di Como e Maggiore sono a "
      "un'ora di treno per una gita in giornata."}},
    {302,
     {"I portici di Bologna, quasi quaranta chilometri, proteggono dal sole e dalla pioggia; quello di San Luca "
      "sale per quasi quattro chilometri fino al santuario sulla collina.",
      "Le due torri, la Garisenda e quella degli Asinelli, sono il simbolo della città: salendo i quasi cinquecento "
      "gradini degli Asinelli si vedono i tetti rossi del centro.",
      "L'università, fondata nel 1088, è la più antica del mondo occidentale; l'Archiginnasio conserva il teatro "
      "anatomico in legno. La cucina bolognese ha dato al mondo tortellini, tagliatelle e mortadella.",
      "Bologna è il crocevia dei treni d'Italia: <a href=\"#3011\">Milano</a> e <a href=\"#1021\">Firenze</a> "
      "sono vicine, <a href=\"#1011\">Roma</a> a poco più di due ore.",
      "Consiglio di viaggio: il Quadrilatero, dietro piazza Maggiore, è il mercato più antico; la sera si mangia "
      "nelle osterie della zona universitaria."}},
    {303,
     {"La basilica di San Nicola, in pietra chiara, custodisce le reliquie del santo portate da Myra nel 1087 dai "
      "marinai baresi; è meta di pellegrini cattolici e ortodossi.",
      "Nelle strade di Bari vecchia le donne preparano le orecchiette davanti alle porte di casa; il castello "
      "normanno-svevo chiude il borgo verso la città nuova.",
      "Il lungomare, uno dei più lunghi d'Italia, unisce il porto antico ai quartieri dell'Ottocento. Da Bari si "
      "visitano i trulli di Alberobello, i Sassi di Matera e Polignano a Mare.",
      "Dal porto partono i traghetti per la Grecia e l'Albania; in treno si arriva a <a href=\"#2011\">Napoli</a>, "
      "e da lì in <a href=\"#2031\">Sicilia</a>. La linea adriatica sale fino a <a href=\"#3021\">Bologna</a>.",
      "Consiglio di viaggio: la festa di San Nicola, a maggio, porta in mare la statua del santo con un corteo di "
      "barche."}},
};

// Texts of the index that belong to no card, and the menus' texts (codice x 10).
struct OtherText {
    // The file number exactly as written, not derived from a screen. number / 10 is looked up
    // among the screens to decide whether the title is printed.
    int64_t number;
    // Used only when no screen has the code number / 10, and escaped before it goes inside <b>.
    const char* title;
    std::vector<const char*> paragraphs;
};

// For 1000, 2000 and 3000 the lookup checks screens 100, 200 and 300. For 9999 and 99999 it checks
// 999 and 9999.
const std::vector<OtherText> kOtherTexts = {
    {9999,
     "Presentazione della guida",
     {"Questa guida accompagna il viaggiatore attraverso l'Italia: le città d'arte, il Sud e le isole, e una carta "
      "da cui scegliere la meta.",
      "Ogni scheda ha un testo con i collegamenti alle altre schede: un clic su una parola colorata apre la scheda "
      "che nomina. Si può cominciare da <a href=\"#1011\">Roma</a> o da <a href=\"#2011\">Napoli</a>.",
      "Un testo più lungo del suo riquadro ha accanto due frecce che lo fanno scorrere; il cursore tra le "
      "frecce si può trascinare."}},
    {99999,
     "Crediti",
     {"Testi, immagini e musiche di questa guida dimostrativa sono stati generati per l'occasione.",
      "Grazie a chi la proverà."}},
    {1000,
     "Città d'arte",
     {"Tre città che hanno fatto la storia dell'arte europea: <a href=\"#1011\">Roma</a>, <a href=\"#1021\">"
      "Firenze</a> e <a href=\"#1031\">Venezia</a>."}},
    {2000,
     "Il Sud e le isole",
     {"Il mare, i vulcani e le città più antiche: <a href=\"#2011\">Napoli</a>, la <a href=\"#2021\">Costiera "
      "amalfitana</a> e la <a href=\"#2031\">Sicilia</a>."}},
    {3000,
     "Carta d'Italia",
     {"Dalla carta si raggiungono <a href=\"#3011\">Milano</a>, <a href=\"#3021\">Bologna</a> e <a href=\"#3031\">"
      "Bari</a>."}},
};

// A title's text is plain text from the database: its markup characters are escaped.
std::string escape(const std::string& s) {
    // Only &, < and > are replaced, and quotes pass unchanged, which is enough for text inside an
    // element. Example: "A & B <x>" becomes "A &amp; B &lt;x&gt;".
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// A text begins with its body: print and copy head a card's text with the card's title, so only a
// text of no card (`title` given) names itself in its first line.
// A text that scrolls ends with an empty line.
std::string document(const std::string& title, const std::string& opening, const std::vector<const char*>& rest,
                     bool scrolls = false) {
    // The paragraph order is fixed: bold title, escaped opening, then the rest as given. An empty
    // title or opening adds nothing, so document("", "A", {"B"}, true) gives
    // "<p>A</p>\n<p>B<br></p>\n".
    std::vector<std::string> paragraphs;
    if (!title.empty()) paragraphs.push_back("<b>" + escape(title) + "</b>");
    if (!opening.empty()) paragraphs.push_back(escape(opening));
    for (const char* p : rest) paragraphs.push_back(p);
    // The end marker joins the last paragraph rather than forming its own <p>. With no paragraph
    // at all the result is empty and no marker is added.
    if (scrolls && !paragraphs.empty()) paragraphs.back() += kScrolledTextEnd;
    std::string atx;
    // Each paragraph sits on its own line ending in \n. The file is written in binary mode, so
    // this stays a single LF.
    for (const std::string& p : paragraphs) atx += "<p>" + p + "</p>\n";
    return atx;
}

}  // namespace

// Card texts come first, in the order of demo_screens, followed by the kOtherTexts entries in
// table order. write_demo_texts writes them in this same order.
std::vector<DemoText> demo_texts() {
    std::vector<DemoText> texts;
    // A screen with neither a body nor a kCardPages entry gets no text at all.
    for (const DemoScreen& s : demo_screens()) {
        bool paged = false;
        for (const CardPages& c : kCardPages)
            if (c.codice == s.codice) {
                // document escapes the body. A null body counts as empty, which leaves only the
                // table paragraphs.
                texts.push_back(
                    {int64_t(s.codice) * 10 + 1, document("", s.body ? s.body : "", c.paragraphs, c.scrolls)});
                paged = true;
            }
        // A card with only its opening paragraph still has its text.
        if (!paged && s.body && *s.body) texts.push_back({int64_t(s.codice) * 10 + 1, document("", s.body, {})});
    }
    // The index heads the text of a screen (number / 10 its code) with the screen's title.
    auto is_screen = [](int64_t code) {
        // demo_screens() is scanned again for every lookup, and only codice values decide the
        // result.
        for (const DemoScreen& s : demo_screens())
            if (s.codice == code) return true;
        return false;
    };
    // Example: for 3000, if a screen with codice 300 exists, the file holds the menu text alone,
    // because the index adds that screen's title. Otherwise <b>Carta d'Italia</b> opens it.
    for (const OtherText& t : kOtherTexts)
        texts.push_back({t.number, document(is_screen(t.number / 10) ? "" : t.title, "", t.paragraphs)});
    return texts;
}

// Every file is rewritten on each run, because trunc empties an existing text before it is
// written.
bool write_demo_texts(const std::string& media, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(media) / "text";
    std::error_code ec;
    // A failure here is not reported by itself. The first file then cannot be opened, and the
    // check after close reports that path.
    fs::create_directories(folder, ec);
    for (const DemoText& t : demo_texts()) {
        const fs::path path = folder / (std::to_string(t.number) + ".atx");
        // Binary mode keeps the \n line ends exactly as document produced them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << t.atx;
        out.close();
        // Tested after close, so a failed open, write or flush all surface here. Files written
        // before the failing one stay on disk.
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace demo
