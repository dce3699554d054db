#include "ProvaFattureDifferite.h"

#include "core/RecordCondivisi.h"

// A document window holds its record by the stamp: whatever another window, workstation or
// batch run did to it since the load (a save, a mark, a delete) is asked about at the save, and
// "No" writes nothing.

namespace {

const QString Domanda = QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                       "Si desidera proseguire sovrascrivendo le variazioni?");

class MarcheDocumenti : public ProvaFattureDifferite
{
protected:
    int emessaFattura(qint64 numero)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Emessa fattura\" FROM \"Documenti di trasporto\" WHERE "
                                            "\"Numero\" = ?"),
                             {double(numero)}));
        return q.next() ? int(q.intero(QStringLiteral("Emessa fattura"))) : -1;
    }
};

// The deferred run invoices a DDT open in a window: the window's save asks, "No" keeps the
// mark, and a second run invoices it no more (it was billed twice when the window wrote 0 back).
TEST_P(MarcheDocumenti, DdtApertoDuranteLaFatturazioneDifferitaNonVieneFatturatoDueVolte)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    DocumentoVendita finestra(db, QStringLiteral("DDT"), 41);
    finestra.caricaParametri();
    ASSERT_EQ(finestra.carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);

    DatabaseAzienda altra; // the run on another workstation's connection
    ASSERT_TRUE(altra.apri(parametri()));
    piano({{1, "", 1, ""}});
    EXPECT_EQ(EseguiGenerazione(altra, opzioni()).salvati, 1);
    ASSERT_EQ(emessaFattura(1), 1);

    finestra.testata().annotazioni = QStringLiteral("scritta dalla finestra");
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(finestra.salva());
    EXPECT_TRUE(avvisi.contiene(Domanda));
    EXPECT_EQ(emessaFattura(1), 1);

    piano({{2, "", 1, ""}});
    EXPECT_EQ(EseguiGenerazione(altra, opzioni()).salvati, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
    EXPECT_EQ(verificaInvarianti(db), 1);

    // Loaded again, the window saves without a question and keeps the mark.
    avvisi.azzera();
    ASSERT_EQ(finestra.carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    finestra.testata().annotazioni = QStringLiteral("scritta dalla finestra");
    EXPECT_TRUE(finestra.salva());
    EXPECT_FALSE(avvisi.contiene(Domanda));
    EXPECT_EQ(emessaFattura(1), 1);
}

// "Sì" to the question writes the window's changes but never the deferred run's mark back: the
// DDT stays invoiced, the window shows it so, and a second run bills nothing.
TEST_P(MarcheDocumenti, SiAllaDomandaTieneLaMarcaDellaFatturazioneDifferita)
{
    ddt(1, {}, QStringLiteral("000012"), {{"ART1", 2, 10}});
    DocumentoVendita finestra(db, QStringLiteral("DDT"), 41);
    finestra.caricaParametri();
    ASSERT_EQ(finestra.carica(1, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_EQ(finestra.testata().emessaFattura, 0);

    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    piano({{1, "", 1, ""}});
    EXPECT_EQ(EseguiGenerazione(altra, opzioni()).salvati, 1);
    ASSERT_EQ(emessaFattura(1), 1);

    finestra.testata().annotazioni = QStringLiteral("scritta dalla finestra");
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(finestra.salva());
    EXPECT_TRUE(avvisi.contiene(Domanda));
    EXPECT_EQ(emessaFattura(1), 1);
    EXPECT_EQ(finestra.testata().emessaFattura, 1) << "the window shows the stored mark";
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Annotazioni\" FROM \"Documenti di trasporto\" WHERE \"Numero\" = 1"), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Annotazioni")), QStringLiteral("scritta dalla finestra"));

    piano({{2, "", 1, ""}});
    EXPECT_EQ(EseguiGenerazione(altra, opzioni()).salvati, 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);

    // A state the user chooses in the window is still written.
    finestra.testata().emessaFattura = 2;
    EXPECT_TRUE(finestra.salva());
    EXPECT_EQ(emessaFattura(1), 2);
}

// A quote open in a window while a batch marks its rows elaborated ("E"): the save asks.
TEST_P(MarcheDocumenti, RigheMarcateDaUnElaborazioneFannoChiedereLaFinestra)
{
    auto preventivo = documento(QStringLiteral("PREVENTIVO"));
    ASSERT_EQ(preventivo->applicaCausale(QStringLiteral("005")).stato, EsitoCausale::Accettata);
    ASSERT_EQ(preventivo->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    ASSERT_TRUE(preventivo->inserisciRiga(riga(QStringLiteral("ART1"), 3, 4)));
    ASSERT_EQ(preventivo->carica(0, {}), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(preventivo->salva());
    ASSERT_TRUE(preventivo->salva()) << "its own save again: no question";
    EXPECT_FALSE(avvisi.contiene(Domanda));

    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    ASSERT_TRUE(altra.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E' WHERE "
                                            "\"Tipo documento\" = 'P'")));
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(preventivo->salva());
    EXPECT_TRUE(avvisi.contiene(Domanda));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Stato rigo ordine\" = 'E'")), 1);
}

// A DDT deleted on another workstation while a stale window holds it: the save asks, "No"
// brings nothing back (header, rows, stock), "Sì" stores it again.
TEST_P(MarcheDocumenti, DocumentoCancellatoAltroveNonTornaSenzaDomanda)
{
    ddt(7, {}, QStringLiteral("000012"), {{"ART1", 2, 10}, {"ART2", 1, 5}});
    auto finestra = documento(QStringLiteral("DDT"));
    ASSERT_EQ(finestra->carica(7, {}), DocumentoVendita::EsitoCaricamento::Caricato);

    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    DocumentoVendita altrove(altra, QStringLiteral("DDT"), 55);
    altrove.caricaParametri();
    ASSERT_EQ(altrove.carica(7, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_TRUE(altrove.elimina());
    const QStringList dopo = istantanea();

    finestra->testata().annotazioni = QStringLiteral("vecchia finestra");
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(finestra->salva());
    EXPECT_TRUE(avvisi.contiene(Domanda));
    EXPECT_EQ(istantanea(), dopo);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 0);

    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_TRUE(finestra->salva());
    EXPECT_TRUE(avvisi.contiene(Domanda));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Tipo documento\" = 'D'")), 2);
}

// The load stamps and reads in one transaction: a stamp that fails is reported, never taken as
// loaded (the window would then hold a record it did not stamp).
TEST_P(MarcheDocumenti, MarcaNonRiuscitaAlCaricamentoNonCarica)
{
    ddt(3, {}, QStringLiteral("000012"), {{"ART1", 1, 10}});
    auto finestra = documento(QStringLiteral("DDT"));
    ImpostaGuastoDiProva(
        [](const QString &sql) { return sql.contains(QLatin1String("SET \"hWnd\" = ?"), Qt::CaseInsensitive); });
    EXPECT_EQ(finestra->carica(3, {}), DocumentoVendita::EsitoCaricamento::Errore);
    ImpostaGuastoDiProva({});
    EXPECT_FALSE(avvisi.testi().isEmpty());
    EXPECT_EQ(db.livelloTransazione(), 0);
    EXPECT_EQ(finestra->carica(3, {}), DocumentoVendita::EsitoCaricamento::Caricato);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(MarcheDocumenti);

} // namespace
