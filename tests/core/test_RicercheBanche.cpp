#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheContabili.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheBancheTest = DbTest;

void banche(DatabaseAzienda &db)
{
    const QString t = QStringLiteral("Banche Clienti");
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
    const QString d = QStringLiteral("Destinazioni");
    inserisciRiga(db,
                  d,
                  {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                   {QStringLiteral("Codice Anagrafico"), QStringLiteral("000001")},
                   {QStringLiteral("Codice destinazione"), QStringLiteral("000002")},
                   {QStringLiteral("Tipo record"), QStringLiteral("D")},
                   {QStringLiteral("Descrizione destinazione"), QStringLiteral("Cantiere via Roma")},
                   {QStringLiteral("Località"), QStringLiteral("Carpi")}});
    inserisciRiga(db,
                  d,
                  {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                   {QStringLiteral("Codice Anagrafico"), QStringLiteral("000001")},
                   {QStringLiteral("Codice destinazione"), QStringLiteral("000001")},
                   {QStringLiteral("Tipo record"), QStringLiteral("D")},
                   {QStringLiteral("Descrizione destinazione"), QStringLiteral("Magazzino")}});
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Agenti"),
                  {{QStringLiteral("Codice Agente"), QStringLiteral("000003")},
                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Giulia")}});
    inserisciRiga(db,
                  QStringLiteral("Gruppi cli/for"),
                  {{QStringLiteral("Codice gruppo"), QStringLiteral("000002")},
                   {QStringLiteral("Descrizione gruppo"), QStringLiteral("Imprese edili")}});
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
    inserisciRiga(db,
                  QStringLiteral("Piano Dei Conti"),
                  {{QStringLiteral("Gruppo"), QStringLiteral("58")},
                   {QStringLiteral("Conto"), QStringLiteral("10")},
                   {QStringLiteral("Sottoconto"), QStringLiteral("001")},
                   {QStringLiteral("Descrizione"), QStringLiteral("Merci c/vendite")}});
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
    inserisciRiga(db,
                  QStringLiteral("Causali di Magazzino"),
                  {{QStringLiteral("Codice Causale"), QStringLiteral("006")},
                   {QStringLiteral("Qta Impegnato"), QStringLiteral("+")},
                   {QStringLiteral("Des Documento Riferimenti"), QStringLiteral("Impegno")}});
    inserisciRiga(db,
                  QStringLiteral("Causali di Magazzino"),
                  {{QStringLiteral("Codice Causale"), QStringLiteral("003")}});
    inserisciRiga(db,
                  QStringLiteral("Causali di Magazzino"),
                  {{QStringLiteral("Codice Causale"), QStringLiteral("007")},
                   {QStringLiteral("Qta  Ordinato"), QStringLiteral("+")},
                   {QStringLiteral("Valore Ordinato"), QVariant()}});
}

TEST_P(RicercheBancheTest, BancheDestinazioniERegistri)
{
    banche(db);
    verificaCasi(
        db,
        {
            {"banca: riga propria",
             [](auto &d) {
                 QString a;
                 return QVariant(GetDescrizioneBancaCliente(d, QStringLiteral("00001"), a));
             },
             QStringLiteral("BPER Banca")},
            {"banca: agenzia",
             [](auto &d) {
                 QString a = QStringLiteral("00001");
                 return QVariant(GetDescrizioneBancaCliente(d, QStringLiteral("00001"), a));
             },
             QStringLiteral("Carpi sede")},
            {"banca: riga propria con agenzia vuota",
             [](auto &d) {
                 QString a;
                 return QVariant(GetDescrizioneBancaCliente(d, QStringLiteral("00003"), a));
             },
             QStringLiteral("Intesa Sanpaolo")},
            {"banca: esiste",
             [](auto &d) {
                 QString a;
                 return QVariant(EsisteBancaCliente(d, QStringLiteral(" 00001"), a));
             },
             true},
            {"banca: assente",
             [](auto &d) {
                 QString a = QStringLiteral("00009");
                 return QVariant(EsisteBancaCliente(d, QStringLiteral("00001"), a));
             },
             false},
            {"BIC riga propria",
             [](auto &d) { return QVariant(GetBICBancaCliente(d, QStringLiteral("00001"), QString())); },
             QStringLiteral("BPMOIT22")},
            {"azienda: descrizione",
             [](auto &d) {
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
            {"destinazione descrizione",
             [](auto &d) {
                 return QVariant(GetDescrizioneDestinazione(d,
                                                            QStringLiteral("C"),
                                                            QStringLiteral("000001"),
                                                            QStringLiteral("000002")));
             },
             QStringLiteral("Cantiere via Roma")},
            {"destinazione con spazi non trovata",
             [](auto &d) {
                 return QVariant(GetDescrizioneDestinazione(d,
                                                            QStringLiteral("C"),
                                                            QStringLiteral("000001"),
                                                            QStringLiteral(" 000002 ")));
             },
             QString()},
            {"prima destinazione",
             [](auto &d) {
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
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(RicercheBancheTest, BlocchiDiCampiEAvvisi)
{
    banche(db);
    QString abi = QStringLiteral("x"), cab = QStringLiteral("x");
    GetBancaClienteDaABICAB(db, QStringLiteral("00002"), QStringLiteral("00007"), abi, cab);
    EXPECT_EQ(abi, QStringLiteral("00000"));
    EXPECT_EQ(cab, QStringLiteral("00000"));
    GetBancaClienteDaABICAB(db, QString(), QStringLiteral("00100"), abi, cab);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    GetBancaClienteDaABICAB(db, QStringLiteral("12345"), QStringLiteral("00100"), abi, cab);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Attenzione è stata cancellata dall'archivio banche cliente la banca 12345/00100."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Ricerca Abi/Cab"));
    EXPECT_EQ(abi + cab, QString());

    DatiBancaCliente b;
    EXPECT_TRUE(GetDatiBancaCliente(db, QStringLiteral("00001"), QStringLiteral("00001"), b));
    EXPECT_EQ(b.cab, QStringLiteral("66701"));
    EXPECT_EQ(b.libero1, QStringLiteral("l'agenzia"));

    QString intendenza, numero, data;
    double plafond = 0;
    EXPECT_TRUE(GetDatiAutorizzazioneBancaAzienda(
        db, QStringLiteral("00001"), QStringLiteral("00001"), intendenza, numero, data, plafond));
    EXPECT_EQ(data, QStringLiteral("05/03/2020"));
    EXPECT_EQ(plafond, 5000.0);

    DatiDestinazione dd;
    GetDatiDestinazione(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral(" 000002 "), dd);
    EXPECT_EQ(dd.descrizione, QStringLiteral("Cantiere via Roma"));
    EXPECT_EQ(dd.localita, QStringLiteral("Carpi"));

    avvisi.azzera();
    bool annulla = false, evidenziato = false;
    EXPECT_EQ(GetDescrizioneSottoconto(db, QStringLiteral("5810"), &annulla, [&] { evidenziato = true; }), QString());
    EXPECT_TRUE(annulla);
    EXPECT_TRUE(evidenziato);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice inesistente."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Inserire un sottoconto"));
    EXPECT_EQ(GetDescrizioneContropartita(db, QStringLiteral("5899999")), QString());
    EXPECT_EQ(avvisi.voci.size(), 1);
    annulla = false;
    EXPECT_EQ(GetDescrizioneCausaleContabile(db, QStringLiteral("ZZ"), &annulla), QString());
    EXPECT_TRUE(annulla);
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Causale Contabile"));

    // An earlier failure on the connection does not make a missing code pass unnoticed.
    EXPECT_FALSE(db.esegui(QStringLiteral("INSERT INTO \"Causali Contabili\" (\"CodiceCausale\") VALUES (?)"),
                           {QStringLiteral("FV")}));
    ASSERT_TRUE(db.ultimoErrore().presente());
    avvisi.azzera();
    annulla = false;
    EXPECT_EQ(GetDescrizioneCausaleCollegamento(db, QStringLiteral("ZZ"), &annulla), QString());
    EXPECT_TRUE(annulla);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice inesistente."));
    EXPECT_FALSE(db.esegui(QStringLiteral("INSERT INTO \"Causali Contabili\" (\"CodiceCausale\") VALUES (?)"),
                           {QStringLiteral("FV")}));
    GetBancaClienteDaABICAB(db, QStringLiteral("12345"), QStringLiteral("00100"), abi, cab);
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(1).titolo, QStringLiteral("Ricerca Abi/Cab"));
}

TEST_P(RicercheBancheTest, ScriviBancaClienteUnaRigaPerChiave)
{
    Sessione::corrente().IdPostazione = QStringLiteral("PC2");
    banche(db);
    QString a;
    ASSERT_TRUE(ScriviBancaCliente(db,
                                   QStringLiteral("03069"),
                                   a,
                                   QStringLiteral("Banca dell'Adr."),
                                   QStringLiteral("03069"),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   3));
    EXPECT_EQ(a, QStringLiteral(" "));
    QString b = QStringLiteral("12900");
    ASSERT_TRUE(ScriviBancaCliente(db,
                                   QStringLiteral("03069"),
                                   b,
                                   QStringLiteral("Modena"),
                                   QStringLiteral("03069"),
                                   QStringLiteral("12900"),
                                   QStringLiteral("BCITITMM"),
                                   QString(),
                                   QString(),
                                   3));
    ASSERT_TRUE(ScriviBancaCliente(db,
                                   QStringLiteral("03069"),
                                   b,
                                   QStringLiteral("Modena centro"),
                                   QStringLiteral("03069"),
                                   QStringLiteral("12900"),
                                   QStringLiteral("BCITITMM"),
                                   QString(),
                                   QString(),
                                   3));
    QString vuota;
    ASSERT_TRUE(ScriviBancaCliente(db,
                                   QStringLiteral("00003"),
                                   vuota,
                                   QStringLiteral("Intesa SP Spa"),
                                   QStringLiteral("03069"),
                                   QString(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   3));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Banche Clienti\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toInt(), 6);
    q.qt().finish();
    QString c = QStringLiteral("12900");
    EXPECT_EQ(GetDescrizioneBancaCliente(db, QStringLiteral("03069"), c), QStringLiteral("Modena centro"));
    QString propria;
    EXPECT_EQ(GetDescrizioneBancaCliente(db, QStringLiteral("03069"), propria), QStringLiteral("Banca dell'Adr."));
    EXPECT_EQ(GetDescrizioneBancaCliente(db, QStringLiteral("00003"), propria), QStringLiteral("Intesa SP Spa"));
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheBancheTest);
