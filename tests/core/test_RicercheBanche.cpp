/*
 * Checks the lookups on banks, destinations, agents, ledger accounts, reasons and shipping codes,
 * and the write of a customer's bank. One seeding function fills the tables, and the tests call it
 * before their first lookup, so the expected values can be traced back to its rows. The first test
 * compares single results in a table of cases and expects no alert; the second covers lookups that
 * fill several variables or raise an alert, which the fixture's avvisi records; the third writes
 * banks and then counts and rereads the rows. The order of calls matters where alerts or rows are
 * counted.
 */
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheContabili.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheBancheTest = DbTest;

// Adds the rows that the three tests rely on. Four of them go into Banche Clienti, and the count
// in the write test starts from that number, so a bank added here changes the total expected
// there.
void banche(DatabaseAzienda &db)
{
    const QString t = QStringLiteral("Banche Clienti");
    // A bank's own row is the one whose agency is a single blank. A lookup with no agency must
    // land here and not on the row for agency 00001 of the same bank, which is why the two
    // descriptions differ.
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice banca"), QStringLiteral("00001")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral(" ")},
                   {QStringLiteral("descrizione"), QStringLiteral("BPER Banca")},
                   {QStringLiteral("Codice ABI"), QStringLiteral("05387")},
                   {QStringLiteral("Codice BIC"), QStringLiteral("BPMOIT22")}});
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice banca"), QStringLiteral("00001")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral("00001")},
                   {QStringLiteral("descrizione"), QStringLiteral("Carpi sede")},
                   {QStringLiteral("Codice ABI"), QStringLiteral("05387")},
                   {QStringLiteral("Codice CAB"), QStringLiteral("66701")},
                   {QStringLiteral("Libero 1"), QStringLiteral("l'agenzia")}});
    // ABI and CAB are explicitly Null, to show what GetBancaClienteDaABICAB makes of a row that
    // exists but lacks both codes.
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice banca"), QStringLiteral("00002")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral("00007")},
                   {QStringLiteral("descrizione"), QStringLiteral("Senza codici")},
                   {QStringLiteral("Codice ABI"), QVariant()},
                   {QStringLiteral("Codice CAB"), QVariant()}});
    // A bank row saved by the bank window with an empty agency.
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice banca"), QStringLiteral("00003")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral("")},
                   {QStringLiteral("descrizione"), QStringLiteral("Intesa Sanpaolo")}});
    const QString a = QStringLiteral("Banche Azienda");
    // BBAN is Null beside a filled IBAN. GetIBANBancaAzienda must then return "IT60 ", with the
    // blank that follows the IBAN kept, while a bank with no row gives an empty text.
    inserisciRiga(db,
                  a,
                  {{QStringLiteral("Codice banca"), QStringLiteral("00001")},
                   {QStringLiteral("Codice Agenzia"), QStringLiteral("00001")},
                   {QStringLiteral("descrizione"), QStringLiteral("BPER c/c ordinario")},
                   {QStringLiteral("Codice ABI"), QStringLiteral("05387")},
                   {QStringLiteral("Codice CAB"), QStringLiteral("66701")},
                   {QStringLiteral("IBAN"), QStringLiteral("IT60")},
                   {QStringLiteral("BBAN"), QVariant()},
                   {QStringLiteral("Intendenza"), QStringLiteral("Modena")},
                   {QStringLiteral("Numero autorizzazione"), QStringLiteral("12345/2020")},
                   {QStringLiteral("Data autorizzazione"), QDateTime(QDate(2020, 3, 5), QTime(0, 0))},
                   {QStringLiteral("plafond"), 5000.0}});
    // Two destinations of customer 000001, the second one first by code.
    for (const auto &[codice, descrizione, localita] :
         {std::tuple{"000002", "Cantiere via Roma", QVariant(QStringLiteral("Carpi"))},
          std::tuple{"000001", "Magazzino", QVariant()}})
        inserisciRiga(db,
                      QStringLiteral("Destinazioni"),
                      {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                       {QStringLiteral("Codice Anagrafico"), QStringLiteral("000001")},
                       {QStringLiteral("Codice destinazione"), QString::fromLatin1(codice)},
                       {QStringLiteral("Tipo record"), QStringLiteral("D")},
                       {QStringLiteral("Descrizione destinazione"), QString::fromUtf8(descrizione)},
                       {QStringLiteral("Località"), localita}});
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Agenti"),
                  {{QStringLiteral("Codice Agente"), QStringLiteral("000003")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Giulia")}});
    inserisciRiga(db,
                  QStringLiteral("Gruppi cli/for"),
                  {{QStringLiteral("Codice gruppo"), QStringLiteral("000002")},
                   {QStringLiteral("Descrizione gruppo"), QStringLiteral("Imprese edili")}});
    // The zone alone is stored with a subzone of one blank, the same convention as a bank without
    // an agency.
    inserisciRiga(db,
                  QStringLiteral("Zone Sottozone"),
                  {{QStringLiteral("Codice Zona"), QStringLiteral("NO")},
                   {QStringLiteral("Codice Sottozona"), QStringLiteral(" ")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Nord")}});
    inserisciRiga(db,
                  QStringLiteral("Contropartite"),
                  {{QStringLiteral("Codice sottoconto"), QStringLiteral("5810001")},
                   {QStringLiteral("Descrizione sottoconto"), QStringLiteral("Ricavi vendite")}});
    inserisciRiga(db,
                  QStringLiteral("Causali Contabili"),
                  {{QStringLiteral("CodiceCausale"), QStringLiteral("FV")},
                   {QStringLiteral("DescrizioneCausale"), QStringLiteral("Fattura di vendita")},
                   {QStringLiteral("TipoRegistroIva"), QStringLiteral("7")}});
    inserisciRiga(db,
                  QStringLiteral("Causali Contabili Collegamento"),
                  {{QStringLiteral("Codice"), QStringLiteral("FA")},
                   {QStringLiteral("descrizione"), QStringLiteral("Fattura acquisto")}});
    // The account is stored in three parts: 58, 10 and 001. The lookup is given "58100011", whose
    // first seven characters match those parts; the eighth, 1, must not prevent the match. The
    // shorter "5810" has no third part and is reported as nonexistent in the second test.
    inserisciRiga(db,
                  QStringLiteral("Piano Dei Conti"),
                  {{QStringLiteral("Gruppo"), QStringLiteral("58")},
                   {QStringLiteral("Conto"), QStringLiteral("10")},
                   {QStringLiteral("Sottoconto"), QStringLiteral("001")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Merci c/vendite")}});
    // This row and the next share code 01 and differ in the record type, M or C. A lookup that
    // searched by code alone could return "Vettore" for a transport reason or "Vendita" for a
    // means of transport.
    inserisciRiga(db,
                  QStringLiteral("Spedizioni"),
                  {{QStringLiteral("Tipo record"), QStringLiteral("M")},
                   {QStringLiteral("Codice"), QStringLiteral("01")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Vettore")},
                   {QStringLiteral("Mezzo di trasporto"), 2}});
    inserisciRiga(db,
                  QStringLiteral("Spedizioni"),
                  {{QStringLiteral("Tipo record"), QStringLiteral("C")},
                   {QStringLiteral("Codice"), QStringLiteral("01")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Vendita")}});
    // One operator set on the committed quantity is enough for IsCausaleMovimentaOrdinatoImpegnato
    // to answer true. Reason 003, added next with its code alone, must answer false.
    inserisciRiga(db,
                  QStringLiteral("Causali di Magazzino"),
                  {{QStringLiteral("Codice Causale"), QStringLiteral("006")},
                   {QStringLiteral("Qta Impegnato"), QStringLiteral("+")},
                   {QStringLiteral("Des Documento Riferimenti"), QStringLiteral("Impegno")}});
    inserisciRiga(db,
                  QStringLiteral("Causali di Magazzino"),
                  {{QStringLiteral("Codice Causale"), QStringLiteral("003")}});
    // A Null operator stands beside a "+", and the answer must still be true: joining or comparing
    // the columns in SQL without care for Null would lose the "+". The two blanks in "Qta
    // Ordinato" belong to the column name.
    inserisciRiga(db,
                  QStringLiteral("Causali di Magazzino"),
                  {{QStringLiteral("Codice Causale"), QStringLiteral("007")},
                   {QStringLiteral("Qta  Ordinato"), QStringLiteral("+")},
                   {QStringLiteral("Valore Ordinato"), QVariant()}});
}

// A lookup of a customer's bank, the agency in the caller's field (none: a null text).
template<class F>
std::function<QVariant(DatabaseAzienda &)> bancaCliente(F ricerca, const char *banca, const char *agenzia)
{
    // The lambda copies the two pointers, not the texts, so they must outlive it; the string
    // literals passed by the cases do.
    return [=](DatabaseAzienda &d) {
        // The agency is built anew at each call, so a case starts from the value it names whatever
        // the lookup does to its argument. Without an agency the text is null, not empty.
        QString a = agenzia ? QString::fromLatin1(agenzia) : QString();
        return QVariant(ricerca(d, QString::fromLatin1(banca), a));
    };
}

// The description of a destination of customer 000001.
std::function<QVariant(DatabaseAzienda &)> destinazione(const char *codice)
{
    // The code goes through without trimming, because one case passes " 000002 " and expects no
    // description.
    return [=](DatabaseAzienda &d) {
        return QVariant(
            GetDescrizioneDestinazione(d, QStringLiteral("C"), QStringLiteral("000001"), QString::fromLatin1(codice)));
    };
}

TEST_P(RicercheBancheTest, BancheDestinazioniERegistri)
{
    banche(db);
    // The cases also fix how tolerant a lookup is. Bank " 00001" is found despite its blank, and a
    // null agency finds both the row stored with " " and the one stored with an empty text, while
    // the counterpart "5810001 " is not found. Changing the trimming in one lookup can therefore
    // break callers that depend on the exact match.
    verificaCasi(
        db,
        {
            {"banca: riga propria",
             bancaCliente(GetDescrizioneBancaCliente, "00001", nullptr),
             QStringLiteral("BPER Banca")},
            {"banca: agenzia", bancaCliente(GetDescrizioneBancaCliente, "00001", "00001"), QStringLiteral("Carpi sede")},
            {"banca: riga propria con agenzia vuota",
             bancaCliente(GetDescrizioneBancaCliente, "00003", nullptr),
             QStringLiteral("Intesa Sanpaolo")},
            {"banca: esiste", bancaCliente(EsisteBancaCliente, " 00001", nullptr), true},
            {"banca: assente", bancaCliente(EsisteBancaCliente, "00001", "00009"), false},
            {"BIC riga propria",
             [](auto &d) { return QVariant(GetBICBancaCliente(d, QStringLiteral("00001"), QString())); },
             QStringLiteral("BPMOIT22")},
            {"azienda: descrizione",
             [](auto &d) {
                 // The agency is passed as "00001 " and must still match the stored "00001".
                 return QVariant(GetDescrizioneBancaAzienda(d, QStringLiteral("00001"), QStringLiteral("00001 ")));
             },
             QStringLiteral("BPER c/c ordinario")},
            {"azienda: IBAN senza BBAN",
             [](auto &d) { return QVariant(GetIBANBancaAzienda(d, QStringLiteral("00001"), QStringLiteral("00001"))); },
             QStringLiteral("IT60 ")},
            {"azienda: IBAN assente",
             [](auto &d) { return QVariant(GetIBANBancaAzienda(d, QStringLiteral("00009"), QStringLiteral("00001"))); },
             QString()},
            {"destinazione esiste",
             [](auto &d) { return QVariant(EsisteDestinazione(d, QStringLiteral("C"), QStringLiteral("000001 "))); },
             true},
            {"destinazione di fornitore no",
             [](auto &d) { return QVariant(EsisteDestinazione(d, QStringLiteral("F"), QStringLiteral("000001"))); },
             false},
            {"destinazione descrizione", destinazione("000002"), QStringLiteral("Cantiere via Roma")},
            {"destinazione con spazi non trovata", destinazione(" 000002 "), QString()},
            {"prima destinazione",
             [](auto &d) {
                 // Destination 000002 was inserted before 000001, so the expected "000001" proves
                 // that the first one is chosen by code and not by order of insertion.
                 return QVariant(
                     GetPrimaDestinazione(d, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("D")));
             },
             QStringLiteral("000001")},
            {"agente",
             [](auto &d) { return QVariant(GetRagioneSocialeAgente(d, QStringLiteral("000003"))); },
             QStringLiteral("Rossi Giulia")},
            {"agente esiste no", [](auto &d) { return QVariant(EsisteAgente(d, QStringLiteral("000004"))); }, false},
            {"gruppo",
             [](auto &d) { return QVariant(GetDescrizioneGruppoCliForBis(d, QStringLiteral("000002"))); },
             QStringLiteral("Imprese edili")},
            {"zona senza sottozona",
             [](auto &d) {
                 // The subzone is a named variable left null, and the lookup must still find the
                 // row whose subzone is one blank.
                 QString s;
                 return QVariant(EsisteZonaSottozona(d, QStringLiteral("NO"), s));
             },
             true},
            {"contropartita", [](auto &d) { return QVariant(EsisteContropartita(d, QStringLiteral("5810001"))); }, true},
            {"contropartita non rifilata",
             [](auto &d) { return QVariant(EsisteContropartita(d, QStringLiteral("5810001 "))); },
             false},
            {"causale collegamento",
             [](auto &d) { return QVariant(GetDescrizioneCausaleCollegamentoSenzaAvviso(d, QStringLiteral("FA"))); },
             QStringLiteral("Fattura acquisto")},
            {"IVA differita",
             [](auto &d) { return QVariant(IsCausaleContabileIvaDifferita(d, QStringLiteral("FV"))); },
             true},
            {"IVA differita, assente",
             [](auto &d) { return QVariant(IsCausaleContabileIvaDifferita(d, QStringLiteral("XX"))); },
             false},
            {"mezzo di trasporto", [](auto &d) { return QVariant(GetMezzoTrasporto(d, QStringLiteral("01"))); }, 2},
            {"mezzo: descrizione",
             [](auto &d) { return QVariant(GetDescrizioneMezzoTrasporto(d, QStringLiteral("01"))); },
             QStringLiteral("Vettore")},
            {"causale di trasporto: altra riga",
             [](auto &d) { return QVariant(GetDescrizioneCausaleTrasporto(d, QStringLiteral("01"))); },
             QStringLiteral("Vendita")},
            {"impegnato",
             [](auto &d) { return QVariant(IsCausaleMovimentaOrdinatoImpegnato(d, QStringLiteral("006"))); },
             true},
            {"operatori vuoti",
             [](auto &d) { return QVariant(IsCausaleMovimentaOrdinatoImpegnato(d, QStringLiteral("003"))); },
             false},
            {"operatore Null accanto a uno impostato",
             [](auto &d) { return QVariant(IsCausaleMovimentaOrdinatoImpegnato(d, QStringLiteral("007"))); },
             true},
            {"des documento riferimenti",
             [](auto &d) { return QVariant(GetDesDocumentoRiferimentiCausale(d, QStringLiteral("006"))); },
             QStringLiteral("Impegno")},
            {"sottoconto",
             [](auto &d) { return QVariant(GetDescrizioneSottoconto(d, QStringLiteral("58100011"))); },
             QStringLiteral("Merci c/vendite")},
            {"contropartita descrizione",
             [](auto &d) { return QVariant(GetDescrizioneContropartita(d, QStringLiteral("5810001"))); },
             QStringLiteral("Ricavi vendite")},
            {"causale contabile",
             [](auto &d) { return QVariant(GetDescrizioneCausaleContabile(d, QStringLiteral("FV"))); },
             QStringLiteral("Fattura di vendita")},
        });
    // Several cases above ask for codes with no row, such as agent 000004 and reason XX; they must
    // answer with false or an empty text and leave the user undisturbed.
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(RicercheBancheTest, BlocchiDiCampiEAvvisi)
{
    banche(db);
    // Both outputs start as "x", so the zeros expected next can come only from the call.
    QString abi = QStringLiteral("x"), cab = QStringLiteral("x");
    // The row exists with both codes Null, and each comes back as five zeros, not as an empty
    // text.
    GetBancaClienteDaABICAB(db, QStringLiteral("00002"), QStringLiteral("00007"), abi, cab);
    EXPECT_EQ(abi, QStringLiteral("00000"));
    EXPECT_EQ(cab, QStringLiteral("00000"));
    // A null bank code means that no bank was chosen, so nothing is reported even though no row
    // matches.
    GetBancaClienteDaABICAB(db, QString(), QStringLiteral("00100"), abi, cab);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    // A bank code that was given but has no row is different: it raises one alert naming bank and
    // agency, and both outputs lose the zeros left by the earlier call.
    GetBancaClienteDaABICAB(db, QStringLiteral("12345"), QStringLiteral("00100"), abi, cab);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Attenzione è stata cancellata dall'archivio banche cliente la banca 12345/00100."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Ricerca Abi/Cab"));
    // The joined text is empty only if both parts are, so one comparison covers the two outputs.
    EXPECT_EQ(abi + cab, QString());

    DatiBancaCliente b;
    // The apostrophe in "l'agenzia" has to come back unchanged from the free field.
    EXPECT_TRUE(GetDatiBancaCliente(db, QStringLiteral("00001"), QStringLiteral("00001"), b));
    EXPECT_EQ(b.cab, QStringLiteral("66701"));
    EXPECT_EQ(b.libero1, QStringLiteral("l'agenzia"));

    QString intendenza, numero, data;
    double plafond = 0;
    // The date leaves the lookup as text in day/month/year order with leading zeros: 5 March 2020
    // gives "05/03/2020".
    EXPECT_TRUE(GetDatiAutorizzazioneBancaAzienda(
        db, QStringLiteral("00001"), QStringLiteral("00001"), intendenza, numero, data, plafond));
    EXPECT_EQ(data, QStringLiteral("05/03/2020"));
    EXPECT_EQ(plafond, 5000.0);

    DatiDestinazione dd;
    // Here the blanks around 000002 are accepted, unlike in GetDescrizioneDestinazione, which
    // finds nothing for the same text.
    GetDatiDestinazione(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral(" 000002 "), dd);
    EXPECT_EQ(dd.descrizione, QStringLiteral("Cantiere via Roma"));
    EXPECT_EQ(dd.localita, QStringLiteral("Carpi"));

    // The alert raised by the bank lookup is dropped, so the size checked below counts from zero.
    avvisi.azzera();
    bool annulla = false, evidenziato = false;
    // A missing account has four effects: an empty description, the cancel flag set, the callback
    // run and one alert. The callback lets the caller mark its field without the lookup knowing
    // about it.
    EXPECT_EQ(GetDescrizioneSottoconto(db, QStringLiteral("5810"), &annulla, [&] { evidenziato = true; }), QString());
    EXPECT_TRUE(annulla);
    EXPECT_TRUE(evidenziato);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice inesistente."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Inserire un sottoconto"));
    // An unknown counterpart gives an empty text without an alert, so the count stays at the one
    // left by the account lookup.
    EXPECT_EQ(GetDescrizioneContropartita(db, QStringLiteral("5899999")), QString());
    EXPECT_EQ(avvisi.voci.size(), 1);
    // The flag is still true from the account lookup and must be lowered, or the check on it would
    // pass without the call doing anything.
    annulla = false;
    EXPECT_EQ(GetDescrizioneCausaleContabile(db, QStringLiteral("ZZ"), &annulla), QString());
    EXPECT_TRUE(annulla);
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Causale Contabile"));

    // An earlier failure on the connection does not make a missing code pass unnoticed.
    EXPECT_FALSE(db.esegui(QStringLiteral("INSERT INTO \"Causali Contabili\" (\"CodiceCausale\") VALUES (?)"),
                           {QStringLiteral("FV")}));
    // Reason FV is already present, so the insert above is refused and leaves its error on the
    // connection. This check makes sure that the error is really there before the next lookup;
    // otherwise the case would prove nothing.
    ASSERT_TRUE(db.ultimoErrore().presente());
    avvisi.azzera();
    annulla = false;
    // The lookup has to tell its own outcome from the older error: the code is missing, so the
    // alert and the flag must appear as they do on a clean connection.
    EXPECT_EQ(GetDescrizioneCausaleCollegamento(db, QStringLiteral("ZZ"), &annulla), QString());
    EXPECT_TRUE(annulla);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice inesistente."));
    // The failure is provoked again because the lookup just made may have replaced the
    // connection's last error.
    EXPECT_FALSE(db.esegui(QStringLiteral("INSERT INTO \"Causali Contabili\" (\"CodiceCausale\") VALUES (?)"),
                           {QStringLiteral("FV")}));
    // The alerts are not cleared in between, so this one is the second, at index 1.
    GetBancaClienteDaABICAB(db, QStringLiteral("12345"), QStringLiteral("00100"), abi, cab);
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(1).titolo, QStringLiteral("Ricerca Abi/Cab"));
}

TEST_P(RicercheBancheTest, ScriviBancaClienteUnaRigaPerChiave)
{
    // The workstation is set on the session before any write. The test does not put the earlier
    // value back itself.
    Sessione::corrente().IdPostazione = QStringLiteral("PC2");
    banche(db);
    // A bank of ABI 03069 written as the bank window writes it, for the agency in `agenzia`.
    const auto scrivi =
        [this](const char *banca, QString &agenzia, const char *descrizione, const QString &cab, const QString &bic) {
            return ScriviBancaCliente(db,
                                      QString::fromLatin1(banca),
                                      agenzia,
                                      QString::fromUtf8(descrizione),
                                      QStringLiteral("03069"),
                                      cab,
                                      bic,
                                      QString(),
                                      QString(),
                                      3);
        };
    QString a;
    // Written without an agency, the bank becomes its own row, and the caller's null text is
    // changed to the single blank used as key.
    ASSERT_TRUE(scrivi("03069", a, "Banca dell'Adr.", QString(), QString()));
    EXPECT_EQ(a, QStringLiteral(" "));
    QString b = QStringLiteral("12900");
    ASSERT_TRUE(scrivi("03069", b, "Modena", QStringLiteral("12900"), QStringLiteral("BCITITMM")));
    // The same bank and agency are written a second time, so the row must be updated: the
    // description becomes "Modena centro" and no row is added.
    ASSERT_TRUE(scrivi("03069", b, "Modena centro", QStringLiteral("12900"), QStringLiteral("BCITITMM")));
    QString vuota;
    // Bank 00003 was seeded with an empty agency, not with a blank. The write must recognise that
    // row as the bank's own and update it, instead of adding a second one under " ".
    ASSERT_TRUE(scrivi("00003", vuota, "Intesa SP Spa", QString(), QString()));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Banche Clienti\""), {}));
    ASSERT_TRUE(q.next());
    // Four seeded rows plus 03069 with a blank agency and 03069 with agency 12900 make 6. A
    // repeated write that inserted would give 7, and a duplicate of 00003 would raise the total by
    // one more.
    EXPECT_EQ(q.valore(0).toInt(), 6);
    // Ends the active SELECT before other queries run on the same database, since its result has
    // been read only as far as the one row.
    q.qt().finish();
    QString c = QStringLiteral("12900");
    EXPECT_EQ(GetDescrizioneBancaCliente(db, QStringLiteral("03069"), c), QStringLiteral("Modena centro"));
    // The same variable serves both lookups, and the second must find bank 00003's own row with
    // whatever the first left in it. The apostrophe in "Banca dell'Adr." shows that the write
    // stored the text intact.
    QString propria;
    EXPECT_EQ(GetDescrizioneBancaCliente(db, QStringLiteral("03069"), propria), QStringLiteral("Banca dell'Adr."));
    EXPECT_EQ(GetDescrizioneBancaCliente(db, QStringLiteral("00003"), propria), QStringLiteral("Intesa SP Spa"));
}

} // namespace

// Without an instantiation of the suite the TEST_P bodies above would not run; the name must match
// the alias.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheBancheTest);
