/*
 * Plays short scripts of user actions against a LegameCampi and checks what each field shows,
 * where its value came from and how often proposals were made. FinestraLegame supplies both sides
 * of the link: a struct as the record and a map of texts as the screen, joined by functions
 * registered for each field. Typing changes the screen and marks the field; accepting it runs its
 * check and, if the value differs from the record, its proposals, which reach the fields naming it
 * as a source unless the user has typed in them. At the end the screen is compared with the
 * script's expectations and with the record.
 */
#include "controls/ui/LegameCampi.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "StampaQt.h"

namespace {

// A header of payment terms with no database and no window: "pagamento" is a code of two known
// terms ("001": discount 2, expenses 3.00; "002": discount 4, expenses 6.00), whose change
// proposes description, discount and expenses; "addebito" (charge the expenses) proposes the
// expenses again only. The "screen" is a text per field.
struct TestataLegame
{
    QString pagamento, descrizione;
    double sconto = 0;
    double spese = 0;
    bool addebito = true;
};

QString numeroLegame(double v)
{
    return QString::number(v, 'f', 2);
}

// The registered functions capture this, so an object must not be copied or moved once built; the
// test keeps it behind a unique_ptr.
struct FinestraLegame
{
    TestataLegame t;
    QHash<QString, QString> schermo;
    LegameCampi legame;
    int proposte = 0;

    // An unknown code gives a pair of zeros, and the check on the code takes a zero discount as
    // unknown. A term added here needs a discount other than 0 or it will be refused.
    static std::pair<double, double> termini(const QString &codice)
    {
        if (codice == QLatin1String("001"))
            return {2, 3};
        if (codice == QLatin1String("002"))
            return {4, 6};
        return {0, 0};
    }

    // Writes all three proposed values into the record, whatever the user has typed and whichever
    // field changed. The link has to put back those that must stay: switching "addebito" off sets
    // the discount to 2 here, yet the case expects the loaded 9 on both sides, because that field
    // does not name "addebito" as a source. Likewise typed expenses of 7 must survive a change of
    // code.
    void proponiPagamento()
    {
        ++proposte;
        const auto [sconto, spese] = termini(t.pagamento);
        t.descrizione = t.pagamento.isEmpty() ? QString() : QStringLiteral("Pag ") + t.pagamento;
        t.sconto = sconto;
        t.spese = t.addebito ? spese : 0;
    }

    // The name is also the key in schermo, so a test writes to a field through the map alone.
    // Fields without sources, check or proposals leave the last arguments empty.
    void campo(const QString &nome,
               std::function<QString()> da,
               std::function<void(const QString &)> a,
               QStringList fonti = {},
               std::function<bool()> verifica = {},
               std::function<void()> proposte = {})
    {
        LegameCampi::Campo c;
        c.nome = nome;
        c.testo = [this, nome] { return schermo.value(nome); };
        c.scrivi = [this, nome](const QString &s) { schermo.insert(nome, s); };
        c.daRecord = std::move(da);
        c.aRecord = std::move(a);
        c.fonti = std::move(fonti);
        c.verifica = std::move(verifica);
        // Inside this function proposte is the parameter, which hides the counter of the same
        // name.
        c.proposte = std::move(proposte);
        legame.aggiungi(std::move(c));
    }

    FinestraLegame()
    {
        const QString pag = QStringLiteral("pagamento");
        campo(
            pag,
            [this] { return t.pagamento; },
            [this](const QString &s) { t.pagamento = s.trimmed(); },
            {},
            [this, pag] {
                // "2" is padded to "002" and found; "7" becomes "007", has no terms and is refused
                // before the screen is touched, so the user still sees "7". An empty code is
                // accepted.
                const QString s = schermo.value(pag).trimmed();
                const QString codice = s.isEmpty() ? s : s.rightJustified(3, QLatin1Char('0'));
                if (!codice.isEmpty() && termini(codice).first == 0)
                    return false;
                // The check itself rewrites the screen, so even a check without acceptance turns
                // "2" into "002". It goes through the link, and the field still counts as typed.
                legame.normalizza(pag, codice);
                return true;
            },
            [this] { proponiPagamento(); });
        campo(
            QStringLiteral("descrizione"),
            [this] { return t.descrizione; },
            [this](const QString &s) { t.descrizione = s; },
            {pag});
        campo(
            QStringLiteral("sconto"),
            [this] { return numeroLegame(t.sconto); },
            [this](const QString &s) { t.sconto = s.toDouble(); },
            {pag});
        // Two sources, so a change of either one proposes the expenses again.
        campo(
            QStringLiteral("spese"),
            [this] { return numeroLegame(t.spese); },
            [this](const QString &s) { t.spese = s.toDouble(); },
            {pag, QStringLiteral("addebito")});
        campo(
            QStringLiteral("addebito"),
            [this] { return t.addebito ? QStringLiteral("1") : QStringLiteral("0"); },
            [this](const QString &s) { t.addebito = s == QLatin1String("1"); },
            {},
            {},
            [this] { proponiPagamento(); });
    }
};

enum class PassoLegame {
    Carica,  // the stored header "001", discount 9, expenses 8, description "Memo"
    Digita,  // the user types `testo` in `campo`
    Accetta, // the field's check on leaving it (Tab)
    Forzata, // the forced validation before a command: every field's check and acceptance
    Verifica // the checks alone
};

// Steps that concern no single field leave both texts empty.
struct EventoLegame
{
    PassoLegame passo;
    const char *campo = "";
    const char *testo = "";
};

struct AttesoLegame
{
    const char *testo;
    OrigineCampo origine;
};

struct CasoLegame
{
    const char *nome;
    std::vector<EventoLegame> eventi;
    // Starts as true and is replaced by each checking step, so a script without such a step must
    // state true.
    bool ultimoAccettato; // the outcome of the last Accetta, Forzata or Verifica
    // Fields left out of the map get no check of text or origin.
    std::map<std::string, AttesoLegame> attesi;
    // Counts runs of proponiPagamento, whichever field caused them: a new code followed by a
    // change of "addebito" makes 2.
    int proposte; // how many times the terms were proposed
};

// What counts is the normalised value against the record, not the act of typing: "1" over a loaded
// "001" becomes "001" and proposes nothing, though its origin is now Digitato. After a change to
// "002" further forced validations leave the count at 1, and typing "002" again keeps a discount
// entered in between.
const CasoLegame CasiLegame[] = {
    {"CaricatoEForzatoDueVolteNonCambia",
     {{PassoLegame::Carica}, {PassoLegame::Forzata}, {PassoLegame::Forzata}},
     true,
     {{"pagamento", {"001", OrigineCampo::Caricato}},
      {"descrizione", {"Memo", OrigineCampo::Caricato}},
      {"sconto", {"9.00", OrigineCampo::Caricato}},
      {"spese", {"8.00", OrigineCampo::Caricato}}},
     0},
    {"CodiceNormalizzatoUgualeNonPropone",
     {{PassoLegame::Carica},
      {PassoLegame::Digita, "pagamento", "1"},
      {PassoLegame::Accetta, "pagamento"},
      {PassoLegame::Forzata}},
     true,
     {{"pagamento", {"001", OrigineCampo::Digitato}},
      {"sconto", {"9.00", OrigineCampo::Caricato}},
      {"spese", {"8.00", OrigineCampo::Caricato}}},
     0},
    {"CambioDiCodicePropone",
     {{PassoLegame::Carica},
      {PassoLegame::Digita, "pagamento", "2"},
      {PassoLegame::Accetta, "pagamento"},
      {PassoLegame::Forzata},
      {PassoLegame::Forzata}},
     true,
     {{"pagamento", {"002", OrigineCampo::Digitato}},
      {"descrizione", {"Pag 002", OrigineCampo::Proposto}},
      {"sconto", {"4.00", OrigineCampo::Proposto}},
      {"spese", {"6.00", OrigineCampo::Proposto}}},
     1},
    {"ScontoDigitatoRestaAlCambioDiCodice",
     {{PassoLegame::Carica},
      {PassoLegame::Digita, "sconto", "5"},
      {PassoLegame::Digita, "pagamento", "002"},
      {PassoLegame::Forzata}},
     true,
     {{"sconto", {"5", OrigineCampo::Digitato}},
      {"spese", {"6.00", OrigineCampo::Proposto}},
      {"descrizione", {"Pag 002", OrigineCampo::Proposto}}},
     1},
    {"ScontoDigitatoPrimaDelCaricamentoSiPerde",
     {{PassoLegame::Digita, "sconto", "5"}, {PassoLegame::Carica}},
     true,
     {{"sconto", {"9.00", OrigineCampo::Caricato}}},
     0},
    {"CodiceRifiutatoNonProponeNulla",
     {{PassoLegame::Carica}, {PassoLegame::Digita, "pagamento", "7"}, {PassoLegame::Accetta, "pagamento"}},
     false,
     {{"pagamento", {"7", OrigineCampo::Digitato}},
      {"sconto", {"9.00", OrigineCampo::Caricato}},
      {"descrizione", {"Memo", OrigineCampo::Caricato}}},
     0},
    {"AddebitoRiproponeSoloLeSpese",
     {{PassoLegame::Carica},
      {PassoLegame::Digita, "addebito", "0"},
      {PassoLegame::Accetta, "addebito"},
      {PassoLegame::Forzata}},
     true,
     {{"spese", {"0.00", OrigineCampo::Proposto}},
      {"sconto", {"9.00", OrigineCampo::Caricato}},
      {"descrizione", {"Memo", OrigineCampo::Caricato}}},
     1},
    {"SpeseDigitateRestanoAlCambioDiCodice",
     {{PassoLegame::Carica},
      {PassoLegame::Digita, "spese", "7"},
      {PassoLegame::Digita, "pagamento", "2"},
      {PassoLegame::Accetta, "pagamento"},
      {PassoLegame::Digita, "addebito", "0"},
      {PassoLegame::Accetta, "addebito"}},
     true,
     {{"spese", {"7", OrigineCampo::Digitato}}, {"sconto", {"4.00", OrigineCampo::Proposto}}},
     2},
    {"IlControlloSoloNonPropone",
     {{PassoLegame::Carica}, {PassoLegame::Digita, "pagamento", "2"}, {PassoLegame::Verifica}, {PassoLegame::Verifica}},
     true,
     {{"pagamento", {"002", OrigineCampo::Digitato}},
      {"sconto", {"9.00", OrigineCampo::Caricato}},
      {"descrizione", {"Memo", OrigineCampo::Caricato}}},
     0},
    {"UnCodiceDigitatoDueVolteProponeUnaVolta",
     {{PassoLegame::Carica},
      {PassoLegame::Digita, "pagamento", "2"},
      {PassoLegame::Accetta, "pagamento"},
      {PassoLegame::Digita, "sconto", "1"},
      {PassoLegame::Digita, "pagamento", "002"},
      {PassoLegame::Accetta, "pagamento"},
      {PassoLegame::Forzata}},
     true,
     {{"sconto", {"1", OrigineCampo::Digitato}}},
     1},
};

class LegameCampiTest : public testing::TestWithParam<CasoLegame>
{};

TEST_P(LegameCampiTest, ValoriEOrigini)
{
    const CasoLegame &caso = GetParam();
    auto f = std::make_unique<FinestraLegame>();
    bool esito = true;
    for (const EventoLegame &e : caso.eventi) {
        const QString campo = QString::fromLatin1(e.campo);
        switch (e.passo) {
        case PassoLegame::Carica:
            // Discount 9 and expenses 8 differ on purpose from the 2 and 3 that code "001" would
            // propose, so an unwanted proposal shows up in the values. Loading also drops whatever
            // was typed before it.
            f->t = TestataLegame{QStringLiteral("001"), QStringLiteral("Memo"), 9, 8, true};
            f->legame.carica();
            break;
        case PassoLegame::Digita:
            // The map sends no signal, so the notification a widget would give is made by hand,
            // once the new text is in place.
            f->schermo.insert(campo, QString::fromLatin1(e.testo));
            f->legame.cambiatoDallUtente(campo);
            break;
        case PassoLegame::Accetta:
            esito = f->legame.verificaEAccetta(campo);
            break;
        case PassoLegame::Forzata:
            // Reset for each forced validation. The && stops at the first refused field, and those
            // after it are neither checked nor accepted.
            esito = true;
            for (const QString &n : {QStringLiteral("pagamento"),
                                     QStringLiteral("descrizione"),
                                     QStringLiteral("sconto"),
                                     QStringLiteral("spese"),
                                     QStringLiteral("addebito")})
                esito = esito && f->legame.verificaEAccetta(n);
            break;
        case PassoLegame::Verifica:
            esito = f->legame.verificaTutto();
            break;
        }
    }
    EXPECT_EQ(esito, caso.ultimoAccettato);
    EXPECT_EQ(f->proposte, caso.proposte);
    for (const auto &[nome, atteso] : caso.attesi) {
        const QString n = QString::fromStdString(nome);
        EXPECT_EQ(f->schermo.value(n), QString::fromLatin1(atteso.testo)) << nome;
        EXPECT_EQ(int(f->legame.origine(n)), int(atteso.origine)) << nome;
    }
    // What the window shows is what the record holds.
    EXPECT_EQ(f->schermo.value(QStringLiteral("sconto")).toDouble(), f->t.sconto);
    // Compared as numbers, since a typed "7" and a proposed "7.00" are the same value in the
    // record. The code is left out of these comparisons: after a refusal the screen still shows
    // the refused text.
    EXPECT_EQ(f->schermo.value(QStringLiteral("spese")).toDouble(), f->t.spese);
    EXPECT_EQ(f->schermo.value(QStringLiteral("descrizione")), f->t.descrizione);
}

INSTANTIATE_TEST_SUITE_P(Sequenze,
                         LegameCampiTest,
                         testing::ValuesIn(CasiLegame),
                         [](const testing::TestParamInfo<CasoLegame> &i) { return std::string(i.param.nome); });

} // namespace
