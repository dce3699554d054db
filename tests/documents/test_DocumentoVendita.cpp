#include "ProvaDocumenti.h"

#include "documents/NotificheDocumenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"

#include <QRandomGenerator>

#include <functional>

namespace {

class DocumentoVenditaTest : public ProvaDocumenti
{
protected:
    struct Scelta
    {
        const char *tipo;
        const char *causale;
        const char *controparte;
    };

    static QList<Scelta> scelte()
    {
        return {{"FATTURA", "001", "000012"},
                {"FATTURA ACCOMPAGNATORIA", "001", "000012"},
                {"FATTURA DIFFERITA", "001", "000012"},
                {"NOTA CREDITO", "002", "000012"},
                {"DDT", "001", "000012"},
                {"ORDINE", "003", "000034"},
                {"IMPEGNO", "004", "000012"},
                {"PREVENTIVO", "005", "000012"}};
    }

    // A new document of the choice with `righe` random rows, filled as a user would.
    std::unique_ptr<DocumentoVendita> casuale(const Scelta &s,
                                              QRandomGenerator &g,
                                              int righe,
                                              DatabaseAzienda *su = nullptr)
    {
        auto d = documento(QString::fromLatin1(s.tipo), su);
        EXPECT_EQ(d->applicaCausale(QString::fromLatin1(s.causale)).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QString::fromLatin1(s.controparte)).stato, EsitoControparte::Accettata);
        auto &t = d->testata();
        t.serie = g.bounded(2) ? QStringLiteral("a") : QString();
        t.data = QDate(2025, 1, 1).addDays(g.bounded(300));
        t.dataDDT = QDate(2025, 6, 30);
        t.scontoCliente = g.bounded(3) * 5;
        t.scontoPagamento = g.bounded(2) * 2;
        t.speseTrasporto = Valuta::daDouble(g.bounded(5000) / 100.0);
        t.speseVarie = Valuta::daDouble(g.bounded(300) / 100.0);
        t.acconto = Valuta::daIntero(g.bounded(20));
        t.annotazioni = QStringLiteral("Nota %1").arg(g.bounded(1000));
        t.riferimenti = QStringLiteral("Rif");
        t.codAspettoBeni = QStringLiteral("AB");
        t.offOggetto = QStringLiteral("Oggetto");
        t.dataCompetenzaIva = t.data;
        t.oraPartenza = QTime(8, 30);
        t.ritenute[0].importo = Valuta::daIntero(g.bounded(3));
        t.ritenute[0].tipo = QStringLiteral("RT01");
        static const char *const iva[] = {"022", "010", "004"};
        static const char *const articoli[] = {"ART1", "ART2", "ART3", "ART4"};
        for (int i = 0; i < righe; ++i) {
            RigaDocumento r = riga(QString::fromLatin1(articoli[g.bounded(4)]),
                                   1 + g.bounded(20),
                                   g.bounded(1, 100000) / 100.0,
                                   QString::fromLatin1(iva[g.bounded(3)]));
            r.sconto1 = g.bounded(3) * 5;
            r.lotto = g.bounded(2) ? QStringLiteral("L1") : QString();
            r.libero2 = QStringLiteral("x%1").arg(i);
            if (i == 1)
                r = riga(QStringLiteral("-D"), 0, 0, QString());
            EXPECT_TRUE(d->inserisciRiga(r)) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        }
        return d;
    }

    qint64 totaleColonna(const QString &colonna)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"%1\") FROM \"Contabile Articoli\"").arg(colonna), {}));
        return q.next() ? qRound64(q.valore(0).toDouble() * 100) : 0;
    }

    // Stock totals as stored and as a replay of the ledger gives them.
    void progressiviComeIlRicalcolo()
    {
        // The totals the operators move by "+" and "-"; the dates and last cost depend on order.
        const QStringList colonne = TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali);
        QList<qint64> vivi;
        for (const auto &c : colonne)
            vivi << totaleColonna(c);
        ASSERT_TRUE(RicostruisciProgressivi(db));
        for (int i = 0; i < colonne.size(); ++i)
            EXPECT_EQ(vivi.at(i), totaleColonna(colonne.at(i))) << colonne.at(i).toStdString();
    }
};

TEST_P(DocumentoVenditaTest, SalvatoERicaricatoRestaUgualeConGliStessiTotali)
{
    QRandomGenerator g(20251214);
    for (const auto &s : scelte()) {
        SCOPED_TRACE(s.tipo);
        auto d = casuale(s, g, 5);
        const auto atteso = d->documento();
        const auto totali = d->totali();
        ASSERT_EQ(d->carica(0, d->testata().serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_FALSE(d->nuovo());
        const auto &salvato = d->testata();
        EXPECT_GT(salvato.numero, 0);
        EXPECT_GT(salvato.numeroMovimento, 0);

        DocumentoVendita l(db, QString::fromLatin1(s.tipo), 8);
        l.caricaParametri();
        ASSERT_EQ(l.carica(salvato.numero, QStringLiteral(" ") + salvato.serie.toLower()),
                  DocumentoVendita::EsitoCaricamento::Caricato);
        const auto &t = l.testata();
        EXPECT_EQ(t.tipoDocumento, QString::fromLatin1(s.tipo));
        EXPECT_EQ(t.serie, atteso.testata.serie.trimmed().toUpper());
        EXPECT_EQ(t.data, atteso.testata.data);
        EXPECT_EQ(t.controparte, atteso.testata.controparte);
        EXPECT_EQ(t.ragioneSociale, atteso.testata.ragioneSociale);
        EXPECT_EQ(t.scontoCliente, atteso.testata.scontoCliente);
        EXPECT_EQ(t.speseTrasporto, atteso.testata.speseTrasporto);
        EXPECT_EQ(t.acconto, atteso.testata.acconto);
        EXPECT_EQ(t.ritenute[0].importo, atteso.testata.ritenute[0].importo);
        EXPECT_EQ(t.annotazioni, atteso.testata.annotazioni);
        EXPECT_EQ(t.codAspettoBeni, l.tipo().datiTrasporto ? QStringLiteral("AB") : QString());
        EXPECT_EQ(t.offOggetto, l.tipo().offerta ? QStringLiteral("Oggetto") : QString());
        EXPECT_EQ(t.dataCompetenzaIva, l.tipo().fattura ? atteso.testata.data : QDate());
        EXPECT_EQ(t.numeroMovimento, salvato.numeroMovimento);
        ASSERT_EQ(l.righe().size(), atteso.righe.size());
        for (int i = 0; i < atteso.righe.size(); ++i) {
            const auto &a = atteso.righe.at(i);
            const auto &b = l.righe().at(i);
            EXPECT_EQ(b.articolo, a.articolo);
            EXPECT_EQ(b.quantita, a.quantita);
            EXPECT_EQ(b.prezzo, a.prezzo);
            EXPECT_EQ(b.importo, a.importo);
            EXPECT_EQ(b.codiceIva, a.codiceIva);
            EXPECT_EQ(b.sconto1, a.sconto1);
            EXPECT_EQ(b.lotto, a.lotto);
            EXPECT_EQ(b.libero2, a.libero2);
            EXPECT_EQ(b.dataEvasione, a.dataEvasione);
        }
        EXPECT_EQ(l.totali().totaleDocumento, totali.totaleDocumento);
        EXPECT_EQ(l.totali().nettoMerce, totali.nettoMerce);
        EXPECT_EQ(l.totali().totaleDaPagare, totali.totaleDaPagare);
        EXPECT_EQ(l.totali().bolli, totali.bolli);
    }
    // Sales unloaded, the credit note loaded back, the order and the commitment moved their totals.
    for (const char *c : {"Quantità Scarichi", "Quantità Carichi", "Quantità Impegnato", "Quantità Ordinato"})
        EXPECT_GT(totaleColonna(QString::fromUtf8(c)), 0) << c;
    progressiviComeIlRicalcolo();
}

// Totals computed ahead for the save are what it stores only while the document stays as it
// was: a header or a row changed in between is stored with totals of its own.
TEST_P(DocumentoVenditaTest, TotaliCalcolatiPrimaDelSalvataggioSoloSeNullaCambia)
{
    QRandomGenerator g(20261220);
    const struct
    {
        const char *nome;
        std::function<void(DocumentoVendita &)> cambia;
        bool altriTotali;
    } casi[] = {{"nothing changed", [](DocumentoVendita &) {}, false},
                {"header changed", [](DocumentoVendita &d) { d.testata().speseVarie += Valuta::daIntero(7); }, true},
                {"row changed",
                 [](DocumentoVendita &d) { d.documento().righe[0].importo += Valuta::daIntero(50); },
                 true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        auto d = casuale({"FATTURA", "001", "000012"}, g, 3);
        d->testata().serie.clear(); // one series: each saved number found by itself
        ASSERT_EQ(d->carica(0, d->testata().serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->calcolaTotaliPerSalvare());
        const Valuta prima = d->totali().totaleDocumento;
        c.cambia(*d);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        const TotaliDocumento salvati = d->totali();
        ASSERT_TRUE(d->calcolaTotali());
        EXPECT_EQ(salvati.totaleDocumento, d->totali().totaleDocumento);
        EXPECT_EQ(salvati.totaleDaPagare, d->totali().totaleDaPagare);
        EXPECT_EQ(prima != salvati.totaleDocumento, c.altriTotali);
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Totale Documento\", \"Totale da Pagare\" FROM \"%1\" WHERE "
                                            "\"Numero\" = ?")
                                 .arg(d->tipo().tabella),
                             {d->testata().numero})
                    && q.next());
        EXPECT_EQ(Valuta::daDouble(q.valore(0).toDouble()), d->totali().totaleDocumento);
        EXPECT_EQ(Valuta::daDouble(q.valore(1).toDouble()), d->totali().totaleDaPagare);
    }
}

// Saving a new document, loading it and saving it changed ask a server the same number of
// statements whatever its rows: rows, stock totals, item data and last prices go in set
// statements, each VAT code, reason and item is read once. The embedded engine keeps its
// prepared statement per row, where each further row costs at most its own few. The two
// documents name items of their own, so both find their stock rows and last prices missing.
// The weights are those of each item, divided by the multiplier on the second unit.
TEST_P(DocumentoVenditaTest, CaricamentoESalvataggioConIstruzioniCheNonCresconoConLeRighe)
{
    const auto codice = [](int i) { return QStringLiteral("PESO%1").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 46; ++i) {
        articolo(codice(i), QStringLiteral("022"));
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Peso Netto\" = ?, \"Peso Lordo\" = ?, "
                              "\"Unità di Misura 2\" = 'CF', \"Moltiplicatore\" = 4 WHERE \"Codice Articolo\" = ?"),
               {double(i + 1), double(2 * i + 2), codice(i)});
    }
    static const char *const iva[] = {"022", "010", "004"};
    struct Conti
    {
        quint64 nuovo = 0, caricamento = 0, variato = 0;
    };
    QMap<int, Conti> istruzioni;
    int primo = 0; // the first item of the document
    for (const int righe : {4, 40}) {
        SCOPED_TRACE(righe);
        auto d = documento(QStringLiteral("FATTURA"));
        ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2025, 3, 1);
        for (int i = 0; i < righe; ++i) {
            RigaDocumento r = riga(codice(primo + i), 1, 10, QString::fromLatin1(iva[i % 3]));
            if (i % 2)
                r.unitaMisura = QStringLiteral("CF");
            ASSERT_TRUE(d->inserisciRiga(r)) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        }
        ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        quint64 prima = IstruzioniEseguite();
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        istruzioni[righe].nuovo = IstruzioniEseguite() - prima;

        DocumentoVendita l(db, QStringLiteral("FATTURA"), 8);
        l.caricaParametri();
        prima = IstruzioniEseguite();
        ASSERT_EQ(l.carica(d->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
        istruzioni[righe].caricamento = IstruzioniEseguite() - prima;
        ASSERT_EQ(l.righe().size(), righe);
        for (int i = 0; i < righe; ++i) {
            // Item k weighs k + 1 net and 2k + 2 gross a piece; a "CF" holds four pieces' worth.
            const int k = primo + i;
            const double divisore = i % 2 ? 4 : 1;
            EXPECT_DOUBLE_EQ(l.righe().at(i).pesoNetto, (k + 1) / divisore) << i;
            EXPECT_DOUBLE_EQ(l.righe().at(i).pesoLordo, (2 * k + 2) / divisore) << i;
        }

        // Changed: the first row's quantity, the last row gone, a row of a new item added.
        RigaDocumento r = l.righe().at(0);
        r.quantita = 3;
        ASSERT_TRUE(l.sostituisciRiga(0, r));
        l.eliminaRiga(righe - 1);
        ASSERT_TRUE(l.inserisciRiga(riga(codice(44 + (righe == 40)), 2, 5)));
        prima = IstruzioniEseguite();
        ASSERT_TRUE(l.salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        istruzioni[righe].variato = IstruzioniEseguite() - prima;
        primo += righe;
    }
    const Conti &poche = istruzioni[4], &molte = istruzioni[40];
    EXPECT_GT(poche.caricamento, 0u);
    EXPECT_EQ(molte.caricamento, poche.caricamento);
    if (GetParam() == MotoreDb::Postgres) {
        EXPECT_EQ(molte.nuovo, poche.nuovo);
        EXPECT_EQ(molte.variato, poche.variato);
    } else {
        // A new row: its ledger row; its stock row read, added, read again and written; its
        // item read and written; its last price read and added. A row saved again also has its
        // stock row and item read and written back first, and its last price is rewritten.
        EXPECT_LE(molte.nuovo, poche.nuovo + 36 * 9);
        EXPECT_LE(molte.variato, poche.variato + 36 * 11);
    }
    // Last prices and stock totals as the rows left them.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*), SUM(\"Ultimo prezzo\"), SUM(\"Penultimo prezzo\") FROM "
                                        "\"Ultimi prezzi\""),
                         {}));
    ASSERT_TRUE(q.next());
    // 44 items at 10 and the two added at 5; the 3 + 39 rows saved again moved their 10 back.
    EXPECT_EQ(q.valore(0).toInt(), 46);
    EXPECT_DOUBLE_EQ(q.valore(1).toDouble(), 44 * 10.0 + 2 * 5.0);
    EXPECT_DOUBLE_EQ(q.valore(2).toDouble(), (3 + 39) * 10.0);
    progressiviComeIlRicalcolo();
}

TEST_P(DocumentoVenditaTest, ModificaEdEliminazioneTengonoIProgressivi)
{
    QRandomGenerator g(7);
    auto fattura = casuale(scelte().at(0), g, 4);
    ASSERT_EQ(fattura->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(fattura->salva());
    auto ordine = casuale(scelte().at(5), g, 3);
    ASSERT_EQ(ordine->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(ordine->salva());
    progressiviComeIlRicalcolo();

    // Reopen, change a row, drop another, save: old rows reversed, new rows applied.
    DocumentoVendita f(db, QStringLiteral("FATTURA"), 9);
    f.caricaParametri();
    ASSERT_EQ(f.carica(fattura->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    RigaDocumento r = f.righe().at(0);
    r.quantita += 5;
    ASSERT_TRUE(f.sostituisciRiga(0, r));
    f.eliminaRiga(2);
    ASSERT_TRUE(f.salva());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Tipo documento\" = 'F'")), 3);
    progressiviComeIlRicalcolo();

    ASSERT_TRUE(f.elimina());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Tipo documento\" = 'F'")), 0);
    progressiviComeIlRicalcolo();
}

TEST_P(DocumentoVenditaTest, OgniRigaDellaChiaveAncheOltreUnBuco)
{
    QRandomGenerator g(3);
    auto d = casuale(scelte().at(4), g, 4);
    ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva());
    esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Riga\" = 2"));
    DocumentoVendita l(db, QStringLiteral("DDT"), 7);
    ASSERT_EQ(l.carica(d->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(l.righe().size(), 3) << "rows 0, 1, 3";
    ASSERT_TRUE(l.elimina());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 0) << "the row after the gap goes too";
}

TEST_P(DocumentoVenditaTest, UnImpegnoRisalvatoTieneIlNumeroDiOrdineDiProduzione)
{
    auto d = documento(QStringLiteral("IMPEGNO"));
    ASSERT_EQ(d->applicaCausale(QStringLiteral("004")).stato, EsitoCausale::Accettata);
    ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    d->testata().data = QDate(2025, 3, 1);
    d->testata().serie = QStringLiteral("B");
    for (const char *a : {"ART1", "ART2", "ART3"})
        ASSERT_TRUE(d->inserisciRiga(riga(QString::fromLatin1(a), 4, 10)));
    ASSERT_EQ(d->carica(0, QStringLiteral("B")), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva());
    const qint64 numero = d->testata().numero;
    // As an order generation marks them: ART2 went into order 17, ART3 into order 9.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 17 WHERE \"Codice Articolo\" = 'ART2'"));

    DocumentoVendita l(db, QStringLiteral("IMPEGNO"), 9);
    l.caricaParametri();
    ASSERT_EQ(l.carica(numero, QStringLiteral("B")), DocumentoVendita::EsitoCaricamento::Caricato);
    // Marked after the window loaded the document: the save asks, and overwriting still keeps it.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 9 WHERE \"Codice Articolo\" = 'ART3'"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(l.inserisciRiga(riga(QStringLiteral("ART4"), 1, 5), 0));
    l.eliminaRiga(1); // ART1
    RigaDocumento r = l.righe().at(1);
    r.quantita = 6;
    ASSERT_TRUE(l.sostituisciRiga(1, r));
    ASSERT_TRUE(l.salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Numero ODP\", \"Quantità\" FROM "
                                        "\"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'I' ORDER BY "
                                        "\"Numero Riga\""),
                         {}));
    QStringList righe;
    while (q.next())
        righe << QStringLiteral("%1 %2 %3")
                     .arg(q.valore(0).toString())
                     .arg(q.valore(1).toInt())
                     .arg(q.valore(2).toDouble());
    EXPECT_EQ(righe, (QStringList{"ART4 0 1", "ART2 17 6", "ART3 9 4"}));

    // Read back through the document and saved again unchanged: the marks stay.
    DocumentoVendita n(db, QStringLiteral("IMPEGNO"), 10);
    n.caricaParametri();
    ASSERT_EQ(n.carica(numero, QStringLiteral("B")), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_TRUE(n.salva());
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Movimenti Magazzino"),
                         QStringLiteral("\"Tipo documento\" = 'I' AND \"Numero ODP\" IN (9, 17)")),
              2);
}

TEST_P(DocumentoVenditaTest, UnGuastoInQualunqueIstruzioneLasciaTuttoComEra)
{
    QRandomGenerator g(11);
    auto base = casuale(scelte().at(6), g, 3);
    ASSERT_EQ(base->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    base->documento().allegati = {QStringLiteral("/tmp/a.pdf")};
    ASSERT_TRUE(base->salva());
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = 1 WHERE \"Numero Riga\" = 0"));

    int salvate = 0;
    QObject contesto;
    QObject::connect(&NotificheDocumenti::istanza(), &NotificheDocumenti::documentoSalvato, &contesto, [&] {
        ++salvate;
    });
    QObject::connect(&NotificheDocumenti::istanza(), &NotificheDocumenti::documentoEliminato, &contesto, [&] {
        ++salvate;
    });

    // Three operations, each failed at every statement in turn until it succeeds.
    enum Operazione { NuovoDocumento, Modifica, Eliminazione };
    for (Operazione op : {NuovoDocumento, Modifica, Eliminazione}) {
        SCOPED_TRACE(int(op));
        std::unique_ptr<DocumentoVendita> d;
        if (op == NuovoDocumento) {
            d = casuale(scelte().at(6), g, 3);
            ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        } else {
            d = std::make_unique<DocumentoVendita>(db, QStringLiteral("IMPEGNO"), 7);
            d->caricaParametri();
            ASSERT_EQ(d->carica(base->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
            if (op == Modifica) {
                d->eliminaRiga(0); // its fulfilled piece is restored by an automatic movement
                ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART4"), 2, 3)));
            }
        }
        // Statement n fails, for n = 1, 2, ... until a run with no failure (fewer statements).
        bool riuscito = false;
        for (int n = 1; n < 1000 && !riuscito; ++n) {
            const QStringList prima = istantanea();
            const int notifichePrima = salvate;
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = op == Eliminazione ? d->elimina() : d->salva();
            ImpostaGuastoDiProva({});
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n << " failed and the change went through";
                ASSERT_EQ(istantanea(), prima) << "statement " << n;
                EXPECT_EQ(salvate, notifichePrima) << "no notice for a rolled back change";
            } else {
                EXPECT_EQ(salvate, notifichePrima + 1);
            }
        }
        EXPECT_TRUE(riuscito);
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti Collegati")), 0) << "the attachment rows went with it";
    progressiviComeIlRicalcolo();
}

// A new document's stock rows and items are written by the place their locked read gave, with
// the save's last statements: one that moved before that write fails the whole save.
TEST_P(DocumentoVenditaTest, UnaRigaDiMagazzinoSpostataPrimaDellUltimaScritturaFaFallireIlSalvataggio)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "rows are written by their place on a server only";
    QRandomGenerator g(3);
    // The stock rows and items exist before the save under test.
    auto primo = casuale(scelte().at(0), g, 4);
    ASSERT_EQ(primo->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(primo->salva());
    const struct
    {
        const char *nome;
        const char *sposta; // rewrites rows with their own values: new versions, elsewhere
    } casi[] = {{"stock rows", "UPDATE \"Contabile Articoli\" SET \"Lotto\" = \"Lotto\""},
                {"items", "UPDATE \"Anagrafica Articoli\" SET \"Peso Lordo\" = \"Peso Lordo\""}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        auto d = casuale(scelte().at(0), g, 4);
        ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        const QStringList prima = istantanea();
        bool spostata = false;
        ImpostaGuastoDiProva([&](const QString &sql) {
            if (!spostata && sql.contains(QStringLiteral("\"ctid\" = ANY"))) {
                spostata = true;
                Query q(db);
                spostata = q.esegui(QString::fromUtf8(c.sposta), {}) && q.righeInteressate() > 0;
            }
            return false;
        });
        const bool riuscito = d->salva();
        ImpostaGuastoDiProva({});
        EXPECT_TRUE(spostata);
        EXPECT_FALSE(riuscito);
        EXPECT_EQ(istantanea(), prima);
        EXPECT_TRUE(avvisi.testi().join(QLatin1Char('/')).contains(QStringLiteral("movimentazione del magazzino")))
            << avvisi.testi().join(QLatin1Char('/')).toStdString();
        avvisi.voci.clear();
        // Left in place, the same document is saved.
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }
    progressiviComeIlRicalcolo();
}

TEST_P(DocumentoVenditaTest, DueConnessioniNumeriUniciEContigui)
{
    DatabaseAzienda altro;
    ASSERT_TRUE(altro.apri(parametri()));
    QRandomGenerator g(5);
    QList<qint64> numeri;
    for (int i = 0; i < 6; ++i) {
        auto a = casuale(scelte().at(0), g, 1);
        auto b = casuale(scelte().at(3), g, 1, &altro);
        a->testata().serie = b->testata().serie = QStringLiteral("X");
        // Both are proposed the same number; each save takes the free one at or above it.
        const qint64 proposto = a->proponiNumero(QStringLiteral("X")).value();
        EXPECT_EQ(b->proponiNumero(QStringLiteral(" x")).value(), proposto);
        ASSERT_EQ(a->carica(proposto, QStringLiteral("X")), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_EQ(b->carica(proposto, QStringLiteral("X")), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(a->salva());
        ASSERT_TRUE(b->salva());
        numeri << a->testata().numero << b->testata().numero;
    }
    std::sort(numeri.begin(), numeri.end());
    QList<qint64> attesi;
    for (int i = 1; i <= 12; ++i)
        attesi << i;
    EXPECT_EQ(numeri, attesi);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Serie\" = 'X'")), 12);

    // A counter raised behind the program's back: the next new document with no number follows it.
    Query q(altro);
    ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Numerazione Progressiva\" SET \"Numero Documento\" = 50"), {}));
    auto c = casuale(scelte().at(0), g, 1);
    ASSERT_EQ(c->carica(0, QStringLiteral("X")), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(c->salva());
    EXPECT_EQ(c->testata().numero, 51);
    EXPECT_EQ(c->avvisoSequenza(), QString()) << "a stored document has no sequence warning";
    altro.chiudi();
}

TEST_P(DocumentoVenditaTest, RipristinoDelleQuantitaEvaseEStampo)
{
    QRandomGenerator g(13);
    auto impegno = casuale(scelte().at(6), g, 0);
    ASSERT_TRUE(impegno->inserisciRiga(riga(QStringLiteral("ART1"), 10, 5)));
    ASSERT_TRUE(impegno->inserisciRiga(riga(QStringLiteral("ART2"), 4, 5)));
    ASSERT_EQ(impegno->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(impegno->salva());
    esegui(
        QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = 3 WHERE \"Codice Articolo\" = 'ART1'"));

    // Another window stamps the header: the save asks, and "No" leaves it alone.
    DocumentoVendita altro(db, QStringLiteral("IMPEGNO"), 99);
    ASSERT_EQ(altro.carica(impegno->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(impegno->salva());
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                               "Si desidera proseguire sovrascrivendo le variazioni?")));

    DocumentoVendita d(db, QStringLiteral("IMPEGNO"), 7);
    d.caricaParametri();
    ASSERT_EQ(d.carica(impegno->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
    EXPECT_EQ(d.righe().at(0).tipoOrigine, QStringLiteral("I"));
    EXPECT_EQ(d.righe().at(0).numeroOrigine, d.testata().numero);
    d.eliminaRiga(0);
    ASSERT_TRUE(d.salva());
    EXPECT_EQ(righeLette(db,
                         QStringLiteral(
                             "SELECT \"Tipo documento\", \"Codice Articolo\", \"Quantità\", \"Note movimento\" "
                             "FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'M'"),
                         {},
                         {QStringLiteral("Tipo documento"),
                          QStringLiteral("Codice Articolo"),
                          QStringLiteral("Quantità"),
                          QStringLiteral("Note movimento")}),
              QStringList{QStringLiteral("M/ART1/3/Movim. automatico ripristino impegnato")});
    progressiviComeIlRicalcolo();
}

// Save and delete of a stored document ask when another window stamped it since it was
// loaded: "No" writes nothing, "Sì" goes on. A value too long for its column is refused with
// its message before anything is written.
TEST_P(DocumentoVenditaTest, StampoDiUnAltraFinestraChiestoPrimaDiScrivereOCancellare)
{
    QRandomGenerator g(17);
    auto d = casuale(scelte().at(0), g, 2);
    ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva());
    const qint64 numero = d->testata().numero;
    const QString domanda = QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                           "Si desidera proseguire sovrascrivendo le variazioni?");

    d->testata().ragioneSociale = QString(41, QLatin1Char('R'));
    const QStringList prima = istantanea();
    EXPECT_FALSE(d->salva());
    EXPECT_EQ(istantanea(), prima);
    EXPECT_TRUE(avvisi.testi().join(QLatin1Char('/')).contains(QStringLiteral("al massimo 40 caratteri")))
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(d->testata().ragioneSociale, QString(41, QLatin1Char('R'))) << "the window keeps what was typed";
    d->testata().ragioneSociale = QStringLiteral("Ditta nuova");

    for (const bool elimina : {false, true}) {
        SCOPED_TRACE(elimina ? "delete" : "save");
        DocumentoVendita altro(db, QStringLiteral("FATTURA"), 99);
        ASSERT_EQ(altro.carica(numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
        avvisi.azzera();
        avvisi.rispondi(Avvisi::Risposta::No);
        const QStringList primaNo = istantanea();
        EXPECT_FALSE(elimina ? d->elimina() : d->salva());
        EXPECT_TRUE(avvisi.contiene(domanda));
        EXPECT_EQ(istantanea(), primaNo);

        avvisi.azzera();
        avvisi.rispondi(Avvisi::Risposta::Si);
        EXPECT_TRUE(elimina ? d->elimina() : d->salva());
        EXPECT_TRUE(avvisi.contiene(domanda));
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 0);
    progressiviComeIlRicalcolo();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DocumentoVenditaTest);

} // namespace
