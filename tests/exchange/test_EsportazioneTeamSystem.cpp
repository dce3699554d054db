/*
 * Checks the Team System export on three levels: the fixed-width helpers of RecordFisso, the
 * record that Record builds for one document, and the Esporta run on a database. The record tests
 * start from documento() and impostazioni(), change a field or two and compare a stretch of the
 * 7000 positions. The run tests insert invoices with their rows, call Esporta and look at both the
 * file and the Elaborata marks, which must agree. ImpostaGuastoDiProva hooks into the statements
 * to make one fail or to slip another in, and has to be cleared before the test goes on to its own
 * queries.
 */
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "documents/PianiGenerazione.h"
#include "documents/TotaliDocumento.h"
#include "exchange/EsportazioneTeamSystem.h"
#include "core/RecordFisso.h"
#include "core/TestoAnsi.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"
#include "support/FileProva.h"
#include "support/Righe.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>

// The Team System record of an invoice, position by position, and the run: each document
// exported and marked once, a failure leaving the former file and no mark.

namespace {

using namespace EsportazioneTeamSystem;

// Shared by the record cases and the runs. Only the first entries of esenzioni and sezionali are
// filled: 008 and series A are mapped, while 009 and series B are not, and the cases that use them
// expect a warning.
Impostazioni impostazioni()
{
    Impostazioni imp;
    imp.codiceDitta = QStringLiteral("DT1");
    imp.causaleFattura = {QStringLiteral("1"), QStringLiteral("FATTURA")};
    imp.causaleNotaCredito = {QStringLiteral("2"), QStringLiteral("NOTA CREDITO")};
    imp.causaleFatturaIntra = {QStringLiteral("11"), QStringLiteral("FATT. INTRA")};
    imp.causaleNotaCreditoIntra = {QStringLiteral("12"), QStringLiteral("NC INTRA")};
    imp.causaleIncasso = {QStringLiteral("20"), QStringLiteral("INCASSO")};
    imp.contoCassa = QStringLiteral("1801001");
    // Takes the rows that name no account of their own, as invoice 2 of the first run test shows:
    // its 10 come out under 5801001.
    imp.ricaviStandard = QStringLiteral("5801001");
    imp.ricaviAccessori = QStringLiteral("5805001");
    imp.esenzioni[0] = {QStringLiteral("008"), QStringLiteral("15")};
    imp.sezionali[0] = {QStringLiteral("A"), QStringLiteral("3")};
    return imp;
}

// The document that the cases start from: an ordinary invoice with a numeric postcode, an 11-digit
// VAT number, a mapped series and no advance, so that unchanged it gives no warning.
DocumentoTS documento()
{
    DocumentoTS d;
    d.numero = 45;
    d.serie = QStringLiteral("A");
    d.tipoDocumento = QStringLiteral("FATTURA");
    d.ragioneSociale = QStringLiteral("Rossi Impianti Srl");
    d.indirizzo = QStringLiteral("Via Roma 1");
    d.cap = QStringLiteral("20100");
    d.localita = QStringLiteral("Milano");
    d.provincia = QStringLiteral("MI");
    d.codiceFiscale = QStringLiteral("RSSMRA80A01F205X");
    d.partitaIva = QStringLiteral("01234567890");
    d.data = QDate(2024, 3, 5);
    // Agrees with the one VAT group below, 100 taxable plus 22 of VAT.
    d.totaleDocumento = 122;
    d.iva = {GruppoIva{QStringLiteral("022"), 22, 100, 22}};
    d.ricavi = {{QStringLiteral("5801001"), 100}};
    return d;
}

// One change to the base document or the settings and the stretch of the record it must produce.
// An empty cambia leaves both as they are, the length of atteso decides how much is compared, and
// avviso says whether a warning must come with it.
struct CasoRecord
{
    const char *nome;
    std::function<void(DocumentoTS &, Impostazioni &)> cambia;
    int da; // first position, from 1
    QString atteso;
    bool avviso = false;
};

class RecordTeamSystem : public testing::TestWithParam<CasoRecord>
{};

// Each case builds a whole record, so the total length and the presence or absence of warnings are
// checked along with the stretch itself.
TEST_P(RecordTeamSystem, Posizioni)
{
    const CasoRecord &c = GetParam();
    DocumentoTS d = documento();
    Impostazioni imp = impostazioni();
    if (c.cambia)
        c.cambia(d, imp);
    QStringList avvisi;
    const auto r = Record(d, imp, avvisi);
    // The record may be withheld, as with nine revenue accounts, so it is tested before it is
    // dereferenced.
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 7000);
    // One byte decodes to one character, so after decoding the character index is still the
    // position in the file; da counts from 1 and mid() from 0.
    EXPECT_EQ(TestoAnsi::decodifica(*r).mid(c.da - 1, c.atteso.size()), c.atteso);
    EXPECT_EQ(!avvisi.isEmpty(), c.avviso) << avvisi.join(u'\n').toStdString();
}

QString zeri(int n)
{
    return QString(n, u'0');
}

// The cases also fix the slots. VAT lines are 31 wide from 475, so the second starts at 506 and
// eight fit before the total at 723. Revenue lines are 19 wide from 735, and eight fit before the
// advance at 887. The number at 396 has five digits and keeps the first five of 123456, while 6283
// holds it whole. The last case covers 39 positions from 6962 and so ends on 7000. nome becomes
// part of the test's name, so it must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    RecordTeamSystem,
    testing::Values(
        CasoRecord{"Inizio", {}, 1, QStringLiteral("DT1  3000000Rossi Impianti Srl              Via Roma 1")},
        CasoRecord{"CapEPartitaIva",
                   {},
                   75,
                   QStringLiteral("20100Milano                   MIRSSMRA80A01F205X01234567890N00")},
        // A character beyond the code page, of two UTF-16 units, is one byte: the fields after
        // it keep their places.
        CasoRecord{"CarattereDiDueUnita",
                   [](DocumentoTS &d, Impostazioni &) { d.ragioneSociale = QStringLiteral("Caff\U0001F600 Srl"); },
                   13,
                   QStringLiteral("Caff? Srl") + QString(23, u' ') + QStringLiteral("Via Roma 1")},
        CasoRecord{"CapNonNumerico",
                   [](DocumentoTS &d, Impostazioni &) { d.cap = QStringLiteral("2010A"); },
                   75,
                   zeri(5)},
        CasoRecord{"PartitaIvaConPrefisso",
                   [](DocumentoTS &d, Impostazioni &) { d.partitaIva = QStringLiteral("IT01234567890"); },
                   123,
                   zeri(11)},
        CasoRecord{"EsteroComunitario",
                   [](DocumentoTS &d, Impostazioni &) {
                       // For area 1 the usual places of tax code and VAT number, 16 + 11
                       // positions, stay blank; both are written further on, the VAT number with
                       // its country letters.
                       d.area = 1;
                       d.partitaIva = QStringLiteral("DE123456789");
                   },
                   107,
                   QString(27, u' ') + QStringLiteral("N000000DE123456789 RSSMRA80A01F205X    ")},
        CasoRecord{"PersonaFisicaCognomeNome",
                   [](DocumentoTS &d, Impostazioni &imp) {
                       // With the setting on, surname and name take the place of ragioneSociale,
                       // which still holds the company name of the base document.
                       d.personaFisica = true;
                       d.cognome = QStringLiteral("Rossi");
                       d.nome = QStringLiteral("Mario");
                       imp.cognomeNomePersoneFisiche = true;
                   },
                   13,
                   QStringLiteral("Rossi Mario                     ")},
        CasoRecord{"PersonaFisicaPosizione",
                   [](DocumentoTS &d, Impostazioni &imp) {
                       // The digits after S give the position of the blank between surname and
                       // name. De Rossi has eight characters, so it is 9 and not 3, where the
                       // first blank stands.
                       d.personaFisica = true;
                       d.cognome = QStringLiteral("De Rossi");
                       d.nome = QStringLiteral("Mario");
                       imp.cognomeNomePersoneFisiche = true;
                   },
                   134,
                   QStringLiteral("S09")},
        CasoRecord{"PersonaFisicaSenzaSpazio",
                   [](DocumentoTS &d, Impostazioni &) {
                       // Here the blank is looked for in ragioneSociale; a name without one gives
                       // 00.
                       d.personaFisica = true;
                       d.ragioneSociale = QStringLiteral("Rossimario");
                   },
                   134,
                   QStringLiteral("S00")},
        CasoRecord{"PersonaFisicaPrimoSpazio",
                   [](DocumentoTS &d, Impostazioni &) {
                       // Verdi has five letters, so the first blank is at position 6.
                       d.personaFisica = true;
                       d.ragioneSociale = QStringLiteral("Verdi Anna");
                   },
                   134,
                   QStringLiteral("S06")},
        CasoRecord{"CausaleFattura", {}, 267, QStringLiteral("01  FATTURA        ")},
        CasoRecord{"CausaleNotaCredito",
                   [](DocumentoTS &d, Impostazioni &) { d.tipoDocumento = QStringLiteral("NOTA CREDITO"); },
                   268,
                   QStringLiteral("2  NOTA CREDITO   ")},
        CasoRecord{"CausaleIntra",
                   [](DocumentoTS &d, Impostazioni &) { d.area = 1; },
                   268,
                   QStringLiteral("11 FATT. INTRA    ")},
        CasoRecord{"CausaleIntraSenzaPartitaIva",
                   [](DocumentoTS &d, Impostazioni &) {
                       // A libero10 of "1" keeps a customer of area 1 on the ordinary causale, 1
                       // in place of 11.
                       d.area = 1;
                       d.libero10 = QStringLiteral("1");
                   },
                   268,
                   QStringLiteral("1  FATTURA        ")},
        CasoRecord{"NotaCreditoIntra",
                   [](DocumentoTS &d, Impostazioni &) {
                       // Area and document type count together: this pair selects
                       // causaleNotaCreditoIntra.
                       d.area = 1;
                       d.tipoDocumento = QStringLiteral("NOTA CREDITO");
                   },
                   268,
                   QStringLiteral("12 NC INTRA       ")},
        CasoRecord{"DataNumeroRegistro",
                   {},
                   372,
                   zeri(8) + QStringLiteral("05032024") + zeri(8) + QStringLiteral("0004503")},
        CasoRecord{"NumeroOltreCinqueCifre",
                   [](DocumentoTS &d, Impostazioni &) { d.numero = 123456; },
                   396,
                   QStringLiteral("12345")},
        CasoRecord{"NumeroInteroInFondo",
                   [](DocumentoTS &d, Impostazioni &) { d.numero = 123456; },
                   6283,
                   QStringLiteral("123456S0")},
        CasoRecord{"SerieSenzaRegistro",
                   [](DocumentoTS &d, Impostazioni &) { d.serie = QStringLiteral("B"); },
                   401,
                   QStringLiteral("00"),
                   true},
        CasoRecord{"SenzaSerie", [](DocumentoTS &d, Impostazioni &) { d.serie.clear(); }, 401, QStringLiteral("00")},
        CasoRecord{"RigaIva", {}, 475, QStringLiteral("00000010000+022000000000002200+")},
        CasoRecord{"RigaIvaVuota", {}, 506, QStringLiteral("00000000000+") + zeri(18) + QStringLiteral("+")},
        CasoRecord{"EsenzioneDelCodice",
                   [](DocumentoTS &d, Impostazioni &) {
                       // At rate 0 the three digits that hold 022 on a 22 % line carry the mapped
                       // exemption instead, here 15 for code 008.
                       d.iva = {GruppoIva{QStringLiteral("008"), 0, 50, 0}};
                   },
                   475,
                   QStringLiteral("00000005000+015000000000000000+")},
        CasoRecord{"EsenzioneMancante",
                   [](DocumentoTS &d, Impostazioni &) {
                       // With no entry for 009 the three digits stay at zero and a warning is
                       // given, but the record is still made.
                       d.iva = {GruppoIva{QStringLiteral("009"), 0, 50, 0}};
                   },
                   487,
                   QStringLiteral("000"),
                   true},
        CasoRecord{"Totale", {}, 723, QStringLiteral("00000012200+")},
        CasoRecord{"TotaleNegativo",
                   [](DocumentoTS &d, Impostazioni &) { d.totaleDocumento = -12.345; },
                   723,
                   QStringLiteral("00000001235-")},
        CasoRecord{"Ricavi", {}, 735, QStringLiteral("580100100000010000+0000000") + QStringLiteral("00000000000+")},
        CasoRecord{"SenzaAcconto", {}, 887, zeri(3) + QString(15, u' ')},
        CasoRecord{"AccontoFattura",
                   [](DocumentoTS &d, Impostazioni &) { d.acconto = 50; },
                   887,
                   QStringLiteral("020INCASSO        ")},
        CasoRecord{"AccontoFatturaRighe",
                   [](DocumentoTS &d, Impostazioni &) { d.acconto = 50; },
                   973,
                   QStringLiteral("1801001D00000005000+") + QString(18, u' ') + zeri(10)
                       + QStringLiteral("000000000000000+9999999A00000005000+")},
        CasoRecord{"AccontoNotaCredito",
                   [](DocumentoTS &d, Impostazioni &) {
                       // A credit note turns the two advance lines round: the cash account moves
                       // from D to A and 9999999 from A to D, while the amounts keep their plus
                       // sign.
                       d.acconto = 50;
                       d.tipoDocumento = QStringLiteral("NOTA CREDITO");
                   },
                   973,
                   QStringLiteral("1801001A00000005000+") + QString(18, u' ') + zeri(10)
                       + QStringLiteral("000000000000000+9999999D00000005000+")},
        CasoRecord{"RigaPrimaNotaVuota", {}, 973, zeri(7) + QStringLiteral(" 00000000000+")},
        CasoRecord{"Fine", {}, 6962, QStringLiteral("0    000000") + QString(20, u' ') + QStringLiteral("SS S    ")}),
    [](const testing::TestParamInfo<CasoRecord> &i) { return std::string(i.param.nome); });

// The record has eight revenue lines, positions 735 to 886. A ninth account would have no place,
// so the document is refused as a whole and named in a warning, not written with revenue missing.
TEST(RecordTeamSystemRicavi, UnaNonaRigaNonEsporta)
{
    DocumentoTS d = documento();
    d.ricavi.clear();
    // Nine different accounts, 580100 to 580108, since rows of one account are not what fills the
    // lines.
    for (int i = 0; i < 9; ++i)
        d.ricavi.append({QStringLiteral("58010%1").arg(i), 1});
    QStringList avvisi;
    EXPECT_FALSE(Record(d, impostazioni(), avvisi));
    ASSERT_EQ(avvisi.size(), 1);
    EXPECT_TRUE(avvisi.first().startsWith(QStringLiteral("Attenzione per il documento 45 A")))
        << avvisi.first().toStdString();
}

// A character beyond the code page of two UTF-16 units is one "?" in the file: the character
// writer (plan, EURITMO, Filconad) counts it as one, so the fields after it keep their places.
TEST(RecordFissoTesti, LarghezzeContateInByte)
{
    // The third text is half of a surrogate pair on its own, which must also come out as one "?".
    // The second is cut by characters: two of the three remain, not one and a half pairs.
    const struct
    {
        QString testo;
        int n;
        QString atteso;
    } casi[] = {
        {QStringLiteral("Caff\U0001F600 Srl"), 12, QStringLiteral("Caff? Srl   ")},
        {QStringLiteral("\U0001F600\U0001F600\U0001F600"), 2, QStringLiteral("??")},
        {QString(QChar(0xD83D)) + QStringLiteral("ab"), 4, QStringLiteral("?ab ")},
        {QStringLiteral("Citt\u00E0"), 6, QStringLiteral("Citt\u00E0 ")},
    };
    for (const auto &c : casi) {
        // The X put right behind the field shows that the next field starts at position n + 1,
        // whatever the text held.
        const QString r = RecordFisso().testo(c.testo, c.n).letterale(QStringLiteral("X")).valore();
        EXPECT_EQ(r, c.atteso + QStringLiteral("X")) << c.testo.toStdString();
        EXPECT_EQ(TestoAnsi::codifica(r).size(), c.n + 1) << c.testo.toStdString();
        // The writer that works on bytes must give the same result as the one that works on
        // characters and is encoded afterwards.
        EXPECT_EQ(RecordFissoAnsi().testo(c.testo, c.n).letterale("X").valore(), TestoAnsi::codifica(r));
    }
    // The name, with its character of two UTF-16 units, comes just before the last field, so any
    // miscounted width would shift 000001.
    const QStringList
        campi{QStringLiteral("1"), {}, {}, {}, {}, {}, QStringLiteral("Caff\U0001F600 Srl"), QStringLiteral("000001")};
    const auto riga = ComponiRigaPiano(TipoPiano::FatturaContratto, campi);
    ASSERT_TRUE(riga.has_value());
    // Measured after encoding, because the length of a plan row is a count of bytes; the QString
    // may be counted differently.
    EXPECT_EQ(TestoAnsi::codifica(*riga).size(), LunghezzaRigaPiano(TipoPiano::FatturaContratto));
    EXPECT_EQ(ScomponiRigaPiano(TipoPiano::FatturaContratto, *riga).at(7), QStringLiteral("000001"));
}

// Halves go away from zero, so 2.5 gives 003 and not the 002 of rounding to even, and text that is
// no number, or none at all, gives zeros.
TEST(RecordFissoNumeri, ArrotondamentiESegni)
{
    EXPECT_EQ(RecordFisso::numeroN(QStringLiteral("2.5"), 3), QStringLiteral("003"));
    EXPECT_EQ(RecordFisso::numeroN(QStringLiteral("x"), 3), QStringLiteral("000"));
    EXPECT_EQ(RecordFisso::numeroN(QString(), 2), QStringLiteral("00"));
    // The third argument is the whole width, sign included: 12 leaves eleven digits and a trailing
    // plus.
    EXPECT_EQ(RecordFisso::importoN(12.34, 2, 12), QStringLiteral("00000001234+"));
    // As a double 1.005 lies slightly below its decimal value, and cutting or rounding the plain
    // product could give 100. The expected 101 follows the decimal reading.
    EXPECT_EQ(RecordFisso::importoN(1.005, 2, 6), QStringLiteral("00101+"));
    // The sign is that of the rounded amount: -0.004 becomes zero and so takes a plus.
    EXPECT_EQ(RecordFisso::importoN(-0.004, 2, 6), QStringLiteral("00000+"));
    EXPECT_EQ(RecordFisso::importoN(-7.5, 0, 4), QStringLiteral("008-"));
}

// The run on a company: invoices of the period, their rows by revenue account, the VAT codes 022
// and 822 on one line.
class EsportaTeamSystem : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // An early return in the base SetUp does not end this one, so its outcome is asked for
        // before the tables are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Fatture", "Movimenti Magazzino", "Codici Iva", "Anagrafica Clienti", "Nazioni"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // 022 and 822 have the same rate, which is what lets the run put them on one VAT line; 008
        // has rate 0 and goes through the exemption map.
        for (const auto &[codice, aliquota] : {std::pair{"022", 22}, std::pair{"822", 22}, std::pair{"008", 0}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Codici Iva"),
                                      {{QStringLiteral("Codice IVA"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Aliquota"), aliquota}}));
        file = cartella() + QStringLiteral("/prima_nota.txt");
    }

    // Writes an invoice of series A and its rows so that they agree: the VAT table and the row
    // total are summed from the same list the rows come from. Each tuple holds VAT code, amount
    // and revenue account; an empty account leaves the choice to the settings.
    void fattura(qint64 numero, const QDate &data, const QList<std::tuple<QString, double, QString>> &righe)
    {
        // Two slots only: any code other than 022 is added to the 822 slot, so the helper suits
        // rows of these two codes.
        TabellaIva t{};
        t[0] = SlotIvaDocumento{22, 0, 0, 22};
        t[1] = SlotIvaDocumento{822, 0, 0, 22};
        double totale = 0;
        for (const auto &[iva, importo, conto] : righe) {
            (iva == QLatin1String("022") ? t[0] : t[1]).imponibile += importo;
            totale += importo;
        }
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Fatture"),
                          {{QStringLiteral("Numero"), numero},
                           {QStringLiteral("Serie"), QStringLiteral("A")},
                           {QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
                           {QStringLiteral("data"), data},
                           {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente ") + QString::number(numero)},
                           {QStringLiteral("TabellaIVA"), TestoTabellaIva(t)},
                           {QStringLiteral("Totale Righe"), QVariant::fromValue(Valuta::daDouble(totale))},
                           {QStringLiteral("Totale Documento"), totale * 1.22},
                           {QStringLiteral("Elaborata"), 0}}));
        // Document number and type tie the rows to their invoice: type F here stands beside
        // FATTURA in the header.
        int n = 0;
        for (const auto &[iva, importo, conto] : righe)
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Movimenti Magazzino"),
                                      {{QStringLiteral("Numero Movimento"), numero},
                                       {QStringLiteral("Numero Riga"), n++},
                                       {QStringLiteral("Numero"), numero},
                                       {QStringLiteral("Serie"), QStringLiteral("A")},
                                       {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                                       {QStringLiteral("Codice IVA"), iva},
                                       {QStringLiteral("IMPORTO"), QVariant::fromValue(Valuta::daDouble(importo))},
                                       {QStringLiteral("Contropartita"), conto}}));
    }

    QByteArray contenuto() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The numbers of the invoices marked as exported, in order, as text. Read from the table
    // itself, so a mark that was rolled back does not show.
    QStringList marcate()
    {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Numero\" FROM \"Fatture\" WHERE \"Elaborata\" <> 0 ORDER BY \"Numero\""),
                          {},
                          {QStringLiteral("Numero")});
    }

    QString file;
};

TEST_P(EsportaTeamSystem, OgniDocumentoUnaVoltaEGuastiSenzaEffetti)
{
    // Three rows over two accounts and two VAT codes, the first and third alike, so that summing
    // by account and joining by rate both have something to do.
    fattura(1,
            QDate(2024, 3, 5),
            {{QStringLiteral("022"), 100, QStringLiteral("5801001")},
             {QStringLiteral("822"), 50, QStringLiteral("5801002")},
             {QStringLiteral("022"), 30, QStringLiteral("5801001")}});
    fattura(2, QDate(2024, 3, 20), {{QStringLiteral("022"), 10, QString()}});
    // Dated 2 April, outside the period of March, so it must stay unmarked until the last run of
    // this test widens the period.
    fattura(3, QDate(2024, 4, 2), {{QStringLiteral("022"), 10, QString()}});
    const QDate da(2024, 3, 1), a(2024, 3, 31);

    // A failure anywhere leaves no file and no mark.
    bool riuscito = false;
    // Run n makes the nth statement fail. As a failed run leaves nothing behind, the next one
    // starts from the same tables. Once n exceeds the number of statements no fault is raised, the
    // export succeeds and the loop ends; the checks after it look at that run. The bound of 60
    // only keeps the loop finite.
    for (int n = 1; n < 60 && !riuscito; ++n) {
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        const Esito e = Esporta(db, file, da, a, false, impostazioni());
        // Cleared at once, or the queries of marcate() would be counted and could fail in their
        // turn.
        ImpostaGuastoDiProva({});
        riuscito = !e.errore;
        // True when the fault was really raised; then the run must report an error, with neither a
        // mark nor a file left.
        if (contate >= n) {
            ASSERT_TRUE(e.errore) << "statement " << n;
            ASSERT_TRUE(marcate().isEmpty()) << "statement " << n;
            ASSERT_FALSE(QFile::exists(file)) << "statement " << n;
        }
    }
    ASSERT_TRUE(riuscito);
    EXPECT_EQ(marcate(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The customers' tax data is for its owner: nobody else reads the file.
    EXPECT_FALSE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther));
    const QByteArray primo = contenuto();
    // Two records of 7000 bytes, each followed by CRLF.
    ASSERT_EQ(primo.size(), 2 * 7002);
    EXPECT_EQ(primo.mid(7000, 2), QByteArray("\r\n"));
    const QString uno = QString::fromLatin1(primo.left(7000));
    // 022 and 822 on one line: 180 taxable, 39.60 VAT; the rows by account, in order.
    EXPECT_EQ(uno.mid(474, 31), QStringLiteral("00000018000+022000000000003960+"));
    // Account 5801001 adds its two rows, 100 + 30 = 130, and 5801002 has 50. mid() counts from 0,
    // so 734 is position 735 of the record.
    EXPECT_EQ(uno.mid(734, 38), QStringLiteral("580100100000013000+580100200000005000+"));
    const QString due = QString::fromLatin1(primo.mid(7002, 7000));
    // The row without an account goes to ricaviStandard.
    EXPECT_EQ(due.mid(734, 19), QStringLiteral("580100100000001000+"));

    // Again: nothing to export, the file as it was; with reprocessing, written again.
    const Esito ancora = Esporta(db, file, da, a, false, impostazioni());
    EXPECT_FALSE(ancora.errore);
    EXPECT_EQ(ancora.documenti, 0);
    EXPECT_EQ(contenuto(), primo);
    // Reprocessing takes marked invoices too, and the longer period adds invoice 3: two old ones
    // and a new one make 3.
    const Esito rielabora = Esporta(db, file, da, QDate(2024, 4, 30), true, impostazioni());
    EXPECT_EQ(rielabora.documenti, 3);
    EXPECT_EQ(marcate().size(), 3);
}

// Another workstation marks invoice 2 between this run's reading and its marking: the file holds
// invoice 1 alone, the record it would have had anyway.
TEST_P(EsportaTeamSystem, MarcataNelFrattempoRestaFuoriDalFile)
{
    fattura(1, QDate(2024, 3, 5), {{QStringLiteral("022"), 100, QStringLiteral("5801001")}});
    fattura(2, QDate(2024, 3, 20), {{QStringLiteral("022"), 10, QString()}});
    const QDate da(2024, 3, 1), a(2024, 3, 31);
    bool fatto = false;
    // The hook serves here as a moment in time, not as a fault: it steps in just before the
    // export's own UPDATE of the marks is carried out.
    ImpostaGuastoDiProva([&](const QString &sql) {
        if (!fatto && sql.contains(QLatin1String("UPDATE"), Qt::CaseInsensitive)
            && sql.contains(QLatin1String("Elaborata"), Qt::CaseInsensitive)) {
            // Set before the statement below, which is itself an UPDATE of Elaborata and passes
            // through the same hook; otherwise it would call itself without end.
            fatto = true;
            EXPECT_TRUE(db.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Elaborata\" = 1 WHERE \"Numero\" = 2"), {}));
        }
        // No failure is wanted, so the export's statement goes ahead after the other one.
        return false;
    });
    const Esito e = Esporta(db, file, da, a, false, impostazioni());
    ImpostaGuastoDiProva({});
    // Shows that the marking was really met; without it the checks below would say nothing about
    // the overlap.
    ASSERT_TRUE(fatto);
    EXPECT_FALSE(e.errore);
    EXPECT_EQ(e.documenti, 1);
    const QByteArray scritto = contenuto();
    // A single record with its line end: the one for invoice 2 was dropped, although the data had
    // been read.
    ASSERT_EQ(scritto.size(), 7002);
    EXPECT_EQ(scritto.mid(734, 19), QByteArray("580100100000010000+"));
    EXPECT_EQ(marcate(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// A small export byte by byte against the file it gave when built: letters beyond ASCII (one
// outside Windows-1252), a physical person, EU and non-EU customers, a credit note, advances,
// discounts and charges, a zero rate, VAT included in a row's amount, an unmapped series, a
// currency code (those two warned of), and an invoice with nine revenue accounts left out (warned
// of too).
TEST_P(EsportaTeamSystem, PiccolaEsportazioneBytePerByte)
{
    // C2 reaches area 1 through DE and C3 area 2 through US, while C1 has no country code at all.
    for (const auto &[codice, area] : {std::pair{"DE", 1}, std::pair{"US", 2}})
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Nazioni"),
                                  {{QStringLiteral("Codice Nazione"), QString::fromLatin1(codice)},
                                   {QStringLiteral("Area Nazione"), area}}));
    using Colonne = QList<std::pair<QString, QVariant>>;
    const QList<Colonne> clienti{
        {{QStringLiteral("Codice Cliente"), QStringLiteral("C1")},
         {QStringLiteral("Persona Fisica"), true},
         {QStringLiteral("Cognome"), QStringLiteral("Niccolò")},
         {QStringLiteral("Nome"), QStringLiteral("Bianchi")},
         {QStringLiteral("Telefono"), QStringLiteral("0543 123456")}},
        {{QStringLiteral("Codice Cliente"), QStringLiteral("C2")},
         {QStringLiteral("Codice Nazione"), QStringLiteral("DE")},
         {QStringLiteral("Fax"), QStringLiteral("+49 30 1234567")}},
        {{QStringLiteral("Codice Cliente"), QStringLiteral("C3")},
         {QStringLiteral("Codice Nazione"), QStringLiteral("US")},
         {QStringLiteral("Libero10"), QStringLiteral("1")}},
    };
    for (const Colonne &c : clienti)
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Anagrafica Clienti"), c));
    ASSERT_TRUE(
        inserisciRiga(db,
                      QStringLiteral("Codici Iva"),
                      {{QStringLiteral("Codice IVA"), QStringLiteral("010")}, {QStringLiteral("Aliquota"), 10}}));

    // A row as the invoices below need it. scorporo marks an amount that has the VAT in it
    // already, as the 12.2 at 10 % of invoice 10.
    struct Riga
    {
        int iva;
        double importo;
        const char *conto;
        bool scorporo = false;
    };
    // Must know every code the rows use, since value() gives 0 for a missing one and the VAT table
    // would then carry that rate.
    const QHash<int, double> aliquote{{22, 22}, {822, 22}, {8, 0}, {10, 10}};
    const auto fatturaDi =
        [&](qint64 numero, const char *serie, const char *cliente, Colonne testata, const QList<Riga> &righe) {
            // Gathers the rows by VAT code in the order of their first appearance. The taxable
            // amounts are plain sums of the rows, with no header discount or charges taken into
            // account.
            TabellaIva t{};
            double totale = 0;
            for (const Riga &r : righe) {
                // Stops at the slot that already has this code or at the first free one,
                // recognised by code 0. The array must have room for the different codes of one
                // invoice, four at the most here.
                int k = 0;
                while (t[k].codice != 0 && t[k].codice != r.iva)
                    ++k;
                t[k].codice = r.iva;
                t[k].aliquota = aliquote.value(r.iva);
                t[k].imponibile += r.importo;
                totale += r.importo;
            }
            // The day comes from the number, 10 giving 11 May and 13 giving 14 May, so the
            // invoices fall inside the exported month, each on its own day.
            testata << std::pair{QStringLiteral("Numero"), QVariant(numero)}
                    << std::pair{QStringLiteral("Serie"), QVariant(QString::fromLatin1(serie))}
                    << std::pair{QStringLiteral("data"), QVariant(QDate(2024, 5, int(numero % 28) + 1))}
                    << std::pair{QStringLiteral("Codice Cliente"), QVariant(QString::fromLatin1(cliente))}
                    << std::pair{QStringLiteral("TabellaIVA"), QVariant(TestoTabellaIva(t))}
                    << std::pair{QStringLiteral("Totale Righe"), QVariant::fromValue(Valuta::daDouble(totale))}
                    << std::pair{QStringLiteral("Elaborata"), QVariant(0)};
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Fatture"), testata));
            int n = 0;
            for (const Riga &r : righe)
                ASSERT_TRUE(
                    inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{QStringLiteral("Numero Movimento"), numero},
                                   {QStringLiteral("Numero Riga"), n++},
                                   {QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), QString::fromLatin1(serie)},
                                   {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                                   {QStringLiteral("Codice IVA"), QString::number(r.iva).rightJustified(3, u'0')},
                                   {QStringLiteral("IMPORTO"), QVariant::fromValue(Valuta::daDouble(r.importo))},
                                   {QStringLiteral("Scorporo iva"), r.scorporo},
                                   {QStringLiteral("Contropartita"), QString::fromLatin1(r.conto)}}));
        };
    // Four VAT codes on one invoice: 22 and 822 share a rate, 8 goes through the exemption map,
    // and the last row has its VAT included. The row without an account falls back to the
    // settings.
    fatturaDi(10,
              "A",
              "C1",
              {{QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
               {QStringLiteral("Ragione Sociale"), QStringLiteral("Niccolò Bianchi – Caffè Città")},
               {QStringLiteral("Indirizzo"), QStringLiteral("Corso Ł 12 €")},
               {QStringLiteral("Cap"), QStringLiteral("47121")},
               {QStringLiteral("Località"), QStringLiteral("Forlì")},
               {QStringLiteral("Provincia"), QStringLiteral("FC")},
               {QStringLiteral("Codice Fiscale"), QStringLiteral("BNCNCC80A01D704X")},
               {QStringLiteral("Sconto (cliente)%"), 10},
               {QStringLiteral("Spese di trasporto"), 5.5},
               {QStringLiteral("Bolli"), 2},
               {QStringLiteral("Totale Documento"), 230.87},
               {QStringLiteral("acconto"), 50}},
              {{22, 100, "5801001"}, {822, 45.555, "5801002"}, {8, 30, ""}, {10, 12.2, "5801001", true}});
    // A credit note with a negative row, for a customer of area 1 whose VAT number begins with
    // country letters.
    fatturaDi(11,
              "A",
              "C2",
              {{QStringLiteral("Tipo documento"), QStringLiteral("NOTA CREDITO")},
               {QStringLiteral("Ragione Sociale"), QStringLiteral("Müller GmbH")},
               {QStringLiteral("Partita Iva"), QStringLiteral("DE123456789")},
               {QStringLiteral("Spese varie"), 3},
               {QStringLiteral("Totale Documento"), 80},
               {QStringLiteral("acconto"), 20}},
              {{22, -80, "5801003"}});
    // Series B has no register in the settings, the postcode is not a number and the name is
    // longer than its 32 positions; the total is a large one with three decimals, to be rounded to
    // two.
    fatturaDi(12,
              "B",
              "C3",
              {{QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
               {QStringLiteral("Ragione Sociale"), QStringLiteral("Acme Inc. a very long name beyond its field")},
               {QStringLiteral("Codice Valuta"), QStringLiteral("US")},
               {QStringLiteral("Cap"), QStringLiteral("NY 10001")},
               {QStringLiteral("Totale Documento"), 1234567.891}},
              {{8, 1234567.891, "5801001"}});
    // One account more than the eight revenue lines of a record.
    QList<Riga> nove;
    for (const char *conto :
         {"5801001", "5801002", "5801003", "5801004", "5801005", "5801006", "5801007", "5801008", "5801009"})
        nove.append({22, 1, conto});
    fatturaDi(13, "A", "C1", {{QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")}}, nove);

    // Created after the inserts and just before the run, so the three notices counted are the
    // export's own: series, currency and the invoice left out.
    AvvisiScriptati avvisi;
    const Esito e = Esporta(db, file, QDate(2024, 5, 1), QDate(2024, 5, 31), false, impostazioni());
    EXPECT_FALSE(e.errore);
    // Invoice 13 does not stop the run; the other three are still written.
    EXPECT_EQ(e.documenti, 3);
    EXPECT_EQ(avvisi.voci.size(), 3) << avvisi.testi().join(u'\n').toStdString();
    const QByteArray scritto = contenuto();
    // The stand-by text makes a reference file that cannot be read show up as a difference from
    // the first byte.
    const QByteArray atteso = leggiFile(QStringLiteral(QT_TESTCASE_SOURCEDIR
                                                       "/tests/exchange/dati/team_system_piccola.txt"),
                                        "<manca>");
    // Finds the first differing byte, so that a failure prints 40 bytes around the fault and not
    // three records of 7000. The search ends at the shorter of the two.
    qsizetype diverso = 0;
    while (diverso < std::min(scritto.size(), atteso.size()) && scritto.at(diverso) == atteso.at(diverso))
        ++diverso;
    // Needed beside the search: a longer file that begins with the whole of the expected one would
    // otherwise pass.
    EXPECT_EQ(scritto.size(), atteso.size());
    EXPECT_EQ(diverso, atteso.size()) << "first difference at byte " << diverso << ": "
                                      << scritto.mid(diverso, 40).toStdString() << " in place of "
                                      << atteso.mid(diverso, 40).toStdString();
}

// Settings and file name are stored over several statements, which must take effect together or
// not at all. The first half reads back what was written, the second breaks off a later write.
TEST_P(EsportaTeamSystem, ImpostazioniScritteInsieme)
{
    Impostazioni imp = impostazioni();
    imp.cognomeNomePersoneFisiche = true;
    ASSERT_TRUE(ScriviImpostazioni(db, imp, QStringLiteral("/tmp/x.txt")));
    QString nome;
    const Impostazioni letta = LeggiImpostazioni(db, nome);
    EXPECT_EQ(nome, QStringLiteral("/tmp/x.txt"));
    EXPECT_EQ(letta.causaleNotaCreditoIntra, imp.causaleNotaCreditoIntra);
    EXPECT_EQ(letta.esenzioni[0], imp.esenzioni[0]);
    EXPECT_EQ(letta.sezionali[0], imp.sezionali[0]);
    EXPECT_TRUE(letta.cognomeNomePersoneFisiche);
    imp.codiceDitta = QStringLiteral("NUOVA");
    int contate = 0;
    // Only the fifth statement fails, so others have gone through before it and must be undone.
    ImpostaGuastoDiProva([&](const QString &) { return ++contate == 5; });
    EXPECT_FALSE(ScriviImpostazioni(db, imp, QStringLiteral("/tmp/y.txt")));
    ImpostaGuastoDiProva({});
    // The old company code is still there, so the write that returned false changed nothing of it.
    EXPECT_EQ(LeggiImpostazioni(db, nome).codiceDitta, QStringLiteral("DT1"));
}

// Gives the TEST_P bodies of this fixture their parameters; the record cases further up have their
// own instantiation.
CORVELLA_SU_ENTRAMBI_I_MOTORI(EsportaTeamSystem);

} // namespace
