// The sample company as shipped: every record of its parties, its lists and its company record
// opens through the engines and passes the checks a save runs, with no message and no question;
// its stock totals, history and bank lists agree with the rows they stand for.
#include "core/ControlliCodici.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "masterdata/Agenti.h"
#include "masterdata/AnagraficaClienti.h"
#include "rules/RicalcoloProgressivi.h"
#include "shell/Azienda.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QSqlRecord>

namespace {

class AziendaEsempioTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString errore;
        ASSERT_TRUE(CreazioneDatabase::caricaTsv(db, QStringLiteral(CORVELLA_ESEMPIO), &errore))
            << errore.toStdString();
    }

    QList<QVariantMap> righe(const QString &tabella, const QString &chiave)
    {
        QList<QVariantMap> r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"").arg(tabella, chiave), {}));
        while (q.next()) {
            QVariantMap m;
            const QSqlRecord rec = q.qt().record();
            for (int i = 0; i < rec.count(); ++i)
                m.insert(rec.fieldName(i).toLower(), rec.value(i));
            r << m;
        }
        return r;
    }

    // A column of a row read by righe(), whatever case the engine names it in.
    static QVariant v(const QVariantMap &riga, const QString &colonna) { return riga.value(colonna.toLower()); }

    // The engine opens the row for a window, as the window's load does.
    void apri(AnagraficaBase &motore, const QString &codice, const QString &cosa)
    {
        EXPECT_TRUE(motore.carica(codice, 7).has_value()) << cosa.toStdString();
    }

    void nienteDetto(const QString &cosa)
    {
        EXPECT_TRUE(avvisi.testi().isEmpty()) << cosa.toStdString() << ": " << avvisi.testi().join(" | ").toStdString();
        avvisi.azzera();
    }
};

// Every text of the sample fits its column, as every writer refuses a longer one: a causal's
// description too long for the ledger would stop every movement made with it.
TEST_P(AziendaEsempioTest, OgniTestoNellaSuaColonna)
{
    QStringList lunghi;
    for (const Tabella &t : Schema::programma().tabelle()) {
        QStringList testi;
        for (const Colonna &c : t.colonne)
            if (c.tipo == TipoColonna::Testo && c.dimensione > 0)
                testi << c.nome;
        if (testi.isEmpty())
            continue;
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(t.nome), {})) << t.nome.toStdString();
        while (q.next())
            for (const QString &c : std::as_const(testi)) {
                const QString v = q.testo(c);
                if (v.size() > t.colonna(c)->dimensione)
                    lunghi << t.nome + u'.' + c + QStringLiteral(": ") + v;
            }
    }
    EXPECT_TRUE(lunghi.isEmpty()) << lunghi.join(u'\n').toStdString();
}

// Customers and suppliers: the checks before saving pass (valid VAT numbers and tax codes
// included), and the row saves as it was read.
TEST_P(AziendaEsempioTest, ClientiEFornitoriPassanoIControlliSenzaDomande)
{
    const struct
    {
        const char *tipo, *tabella;
        int attesi;
    } archivi[] = {{"C", "Anagrafica Clienti", 6}, {"F", "Anagrafica Fornitori", 3}};
    for (const auto &a : archivi) {
        AnagraficaClienti motore(db, QString::fromLatin1(a.tipo));
        const auto tutte = righe(QString::fromLatin1(a.tabella), QStringLiteral("Codice Cliente"));
        EXPECT_EQ(tutte.size(), a.attesi) << a.tabella;
        for (const QVariantMap &r : tutte) {
            const QString codice = v(r, QStringLiteral("Codice Cliente")).toString();
            const QString cosa = QString::fromLatin1(a.tabella) + QLatin1Char(' ') + codice;
            const QString pi = v(r, QStringLiteral("Partita Iva")).toString();
            const QString cf = v(r, QStringLiteral("Codice Fiscale")).toString();
            if (v(r, QStringLiteral("Codice Nazione")).toString() == QLatin1String("IT")) {
                EXPECT_TRUE(VerificaPartitaIva(pi)) << cosa.toStdString() << " " << pi.toStdString();
                EXPECT_TRUE(cf.size() == 11 ? VerificaPartitaIva(cf) : VerificaCodiceFiscale(cf))
                    << cosa.toStdString() << " " << cf.toStdString();
            }
            AnagraficaClienti::Dati d;
            d.codice = codice;
            d.ragioneSociale = v(r, QStringLiteral("Ragione Sociale")).toString();
            d.nazione = v(r, QStringLiteral("Codice Nazione")).toString();
            d.partitaIva = pi;
            d.codiceFiscale = cf;
            d.indirizzo = v(r, QStringLiteral("Indirizzo")).toString();
            d.localita = v(r, QStringLiteral("Località")).toString();
            d.cap = v(r, QStringLiteral("Cap")).toString();
            d.provincia = v(r, QStringLiteral("Provincia")).toString();
            d.tipoSoggettoFE = v(r, QStringLiteral("IndTipoSoggettoFE")).toInt();
            d.codiceSDI = v(r, QStringLiteral("Codice Univoco PA")).toString();
            d.pec = v(r, QStringLiteral("PEC")).toString();
            d.pagamento = v(r, QStringLiteral("Codice Pagamento")).toString();
            d.listino = v(r, QStringLiteral("Numero Listino")).toString();
            d.valuta = v(r, QStringLiteral("Codice Valuta")).toString();
            d.scorporoIva = v(r, QStringLiteral("Scorporo iva")).toInt() != 0;
            EXPECT_EQ(motore.verificaObbligatori(d, QStringLiteral("Clienti")), AnagraficaClienti::Campo::Nessuno)
                << cosa.toStdString();
            apri(motore, codice, cosa);
            EXPECT_EQ(motore.salva(codice, {{QStringLiteral("Ragione Sociale"), d.ragioneSociale}}, 7),
                      AnagraficaBase::Esito::Salvato)
                << cosa.toStdString();
            nienteDetto(cosa);
        }
    }
}

TEST_P(AziendaEsempioTest, AgentiPassanoIControlliSenzaDomande)
{
    Agenti motore(db);
    const auto tutte = righe(QStringLiteral("Anagrafica Agenti"), QStringLiteral("Codice Agente"));
    EXPECT_EQ(tutte.size(), 2);
    for (const QVariantMap &r : tutte) {
        Agenti::Dati d;
        d.codice = v(r, QStringLiteral("Codice Agente")).toString();
        d.ragioneSociale = v(r, QStringLiteral("Ragione Sociale")).toString();
        d.nazione = v(r, QStringLiteral("Codice Nazione")).toString();
        d.codiceIva = v(r, QStringLiteral("Codice IVA")).toString();
        d.partitaIva = v(r, QStringLiteral("Partita Iva")).toString();
        d.codiceFiscale = v(r, QStringLiteral("Codice Fiscale")).toString();
        const QString cosa = QStringLiteral("agente ") + d.codice;
        EXPECT_TRUE(VerificaPartitaIva(d.partitaIva)) << cosa.toStdString();
        EXPECT_TRUE(d.codiceFiscale.size() == 11 ? VerificaPartitaIva(d.codiceFiscale)
                                                 : VerificaCodiceFiscale(d.codiceFiscale))
            << cosa.toStdString();
        EXPECT_EQ(motore.verificaObbligatori(d, QStringLiteral("Agenti")), Agenti::Campo::Nessuno)
            << cosa.toStdString();
        apri(motore, d.codice, cosa);
        EXPECT_EQ(motore.salva(d.codice, {{QStringLiteral("Ragione Sociale"), d.ragioneSociale}}, 7),
                  AnagraficaBase::Esito::Salvato)
            << cosa.toStdString();
        nienteDetto(cosa);
    }
}

// Lists in the account currency carry no currency code (the list window asks about it at each
// save otherwise); every list opens and saves.
TEST_P(AziendaEsempioTest, ListiniSenzaValutaDiConto)
{
    const QString conto = righe(QStringLiteral("Tabella Azienda"), QStringLiteral("Codice valuta EURO"))
                              .value(0)
                              .value(QStringLiteral("codice valuta euro"))
                              .toString();
    AnagraficaBase motore(db, QStringLiteral("Anagrafica Listini"), QStringLiteral("Numero Listino"));
    for (const QVariantMap &r : righe(QStringLiteral("Anagrafica Listini"), QStringLiteral("Numero Listino"))) {
        const QString n = v(r, QStringLiteral("Numero Listino")).toString();
        EXPECT_NE(v(r, QStringLiteral("Codice Valuta")).toString().trimmed(), conto) << "listino " << n.toStdString();
        apri(motore, n, QStringLiteral("listino ") + n);
        nienteDetto(n);
    }
}

// The company record: its e-invoice data pass, its Lire code is a Lira, the proposed document
// reasons are of the kind each document needs, and the record saves.
TEST_P(AziendaEsempioTest, AziendaConDatiFECausaliEValuteGiusti)
{
    Azienda motore(db);
    EXPECT_FALSE(motore.Localizza_Record(7).isEmpty());
    const QVariantMap r = righe(QStringLiteral("Tabella Azienda"), QStringLiteral("Ragione Sociale")).value(0);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_TRUE(VerificaPartitaIva(v(r, QStringLiteral("Partita Iva")).toString()));
    const auto fe = Azienda::verificaDatiFE(v(r, QStringLiteral("IndTipoSoggettoFE")).toInt(),
                                            v(r, QStringLiteral("CodiceUnivocoFE")).toString(),
                                            v(r, QStringLiteral("PEC")).toString());
    EXPECT_FALSE(fe.has_value()) << (fe ? fe->messaggio.toStdString() : std::string());
    const QString regime = righe(QStringLiteral("Tabella Azienda Coge"), QStringLiteral("RegimeFiscaleFattPA"))
                               .value(0)
                               .value(QStringLiteral("regimefiscalefattpa"))
                               .toString();
    EXPECT_TRUE(regime.startsWith(QLatin1String("RF")) && regime != QLatin1String("RF00")) << regime.toStdString();

    auto colonna = [&](const QString &tabella, const QString &chiave, const QString &valore, const QString &col) {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?").arg(tabella, chiave), {valore}));
        return q.next() ? q.testo(col).trimmed() : QStringLiteral("(manca)");
    };
    auto effetto = [&](const char *azienda, const char *colonnaEffetto) {
        const QString c = v(r, QString::fromLatin1(azienda)).toString();
        return colonna(QStringLiteral("Causali di Magazzino"),
                       QStringLiteral("Codice Causale"),
                       c,
                       QString::fromLatin1(colonnaEffetto));
    };
    EXPECT_EQ(colonna(QStringLiteral("Valute"),
                      QStringLiteral("Codice Valuta"),
                      v(r, QStringLiteral("Codice valuta LIRE")).toString(),
                      QStringLiteral("Descrizione valuta")),
              QStringLiteral("Lira italiana"));
    // Sales documents unload stock, returns put it back, commitments and orders go to their
    // progressives, the year change loads the opening stock. A deferred invoice follows DDTs that
    // already unloaded, and a quote commits nothing.
    const struct
    {
        const char *causale, *colonna, *segno;
    } attese[] = {
        {"Codice causale fatture", "Qta Scarichi", "+"},
        {"Codice causale fatture acc", "Qta Scarichi", "+"},
        {"Codice causale fatture diff", "Qta Scarichi", ""},
        {"Codice causale fatture diff", "Qta Impegnato", ""},
        {"Codice causale preventivi", "Qta Impegnato", ""},
        {"Codice causale preventivi", "Qta Scarichi", ""},
        {"Codice causale DDT", "Qta Scarichi", "+"},
        {"Codice causale n/credito", "Qta Scarichi", "-"},
        {"Codice causale impegni", "Qta Impegnato", "+"},
        {"Codice causale ordini", "Qta  Ordinato", "+"},
        {"Codice causale Cambio Eserc Comag", "Qta Giacenza Iniziale", "+"},
        {"Codice causale carico produzione", "Qta Carichi", "+"},
        {"Codice causale scarico produzione", "Qta Scarichi", "+"},
        {"Codice causale impegno comp", "Qta Impegnato", "+"},
    };
    for (const auto &a : attese)
        EXPECT_EQ(effetto(a.causale, a.colonna), QString::fromLatin1(a.segno)) << a.causale << " " << a.colonna;
    EXPECT_EQ(effetto("Codice causale fatture diff", "Tipo fattura"), QStringLiteral("15")) << "TD24";

    // Commitments and supplier orders are fulfilled: their reason has its fulfilment reasons, the
    // first of which takes the fulfilled quantity off the committed or ordered total.
    const struct
    {
        const char *causale, *colonna;
    } evase[] = {{"Codice causale impegni", "Qta Impegnato"}, {"Codice causale ordini", "Qta  Ordinato"}};
    for (const auto &e : evase) {
        const QString causale = v(r, QString::fromLatin1(e.causale)).toString();
        const QString evasione = colonna(QStringLiteral("Causali evasione"),
                                         QStringLiteral("Causale ord/imp"),
                                         causale,
                                         QStringLiteral("Causale evasione"));
        EXPECT_EQ(colonna(QStringLiteral("Causali di Magazzino"),
                          QStringLiteral("Codice Causale"),
                          evasione,
                          QString::fromLatin1(e.colonna)),
                  QStringLiteral("-"))
            << e.causale;
    }

    nienteDetto(QStringLiteral("azienda"));
}

// The sample's warehouse has a history to inquire: its items were moved in two deposits, and the
// stock totals shipped with it are those a replay of its ledger gives.
TEST_P(AziendaEsempioTest, MagazzinoComeIlSuoRegistro)
{
    // Each row as one text: the columns from primoNumero to ultimoNumero as numbers with the given
    // decimals, the others (codes and dates) as read, dates cut to the day.
    const auto righe = [&](const QString &sql, int primoNumero, int ultimoNumero, int decimali) {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, {}));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.qt().record().count(); ++i)
                c << (i >= primoNumero && i <= ultimoNumero ? QString::number(q.valore(i).toDouble(), 'f', decimali)
                                                            : q.valore(i).toString().left(10));
            r << c.join(QLatin1Char('|'));
        }
        return r;
    };
    const auto totali = [&] {
        return righe(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\", "
                                    "\"Quantità Giacenza Iniziale\", \"Valore Giacenza Iniziale\", "
                                    "\"Quantità Carichi\", \"Valore Carichi\", \"Quantità Scarichi\", "
                                    "\"Valore Scarichi\", \"Data Ultimo Acquisto\", \"Data Ultima Vendita\" "
                                    "FROM \"Contabile Articoli\" ORDER BY 1, 2, 3"),
                     3,
                     8,
                     2);
    };
    // The bought items' purchase history a replay writes back: the stock print's last purchase and
    // the price lookups read it. Items never bought keep the costs they were set up with (a rebuild
    // clears them), and the last month's loads depend on today: both are left out.
    const auto acquisti = [&] {
        return righe(QStringLiteral(
                         "SELECT \"Codice Articolo\", \"Tot fiscale qta car\", \"Tot fiscale val car\", "
                         "\"Ultimo Costo Acquisto\", \"Penultimo costo acquisto\", "
                         "\"Importo Ultimo Acquisto 1\", \"Importo Ultimo Acquisto 2\", "
                         "\"Importo Ultimo Acquisto 3\", \"Importo Ultimo Acquisto 4\", "
                         "\"Data Ultimo Acquisto\", \"Data Ultimo Acquisto 1\", "
                         "\"Data Ultimo Acquisto 2\", \"Data Ultimo Acquisto 3\", "
                         "\"Data Ultimo Acquisto 4\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" IN "
                         "(SELECT \"Codice Articolo\" FROM \"Contabile Articoli\" "
                         "WHERE \"Data Ultimo Acquisto\" IS NOT NULL) ORDER BY 1"),
                     1,
                     8,
                     3);
    };
    const QStringList spediti = totali();
    const QStringList acquistiSpediti = acquisti();
    EXPECT_GE(acquistiSpediti.size(), 3);
    EXPECT_GE(spediti.size(), 5);
    EXPECT_GE(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 10);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Codice Articolo\" = 'CH1318'")), 0)
        << "the road starts from an item never moved";
    // Replayed with the company's own amount decimals, as the program loads them: a return of
    // 50 at 0.85 takes 42.50 off the sale's 595.00.
    int &decimali = Sessione::corrente().azienda.DecimaliImporti;
    const int primaDecimali = decimali;
    Query azienda(db);
    ASSERT_TRUE(azienda.esegui(QStringLiteral("SELECT \"Decimali Importi\" FROM \"Tabella Azienda\""), {})
                && azienda.next());
    const int decimaliAzienda = azienda.valore(0).toInt();
    ASSERT_EQ(decimaliAzienda, 2);
    decimali = decimaliAzienda;
    const bool ricostruiti = RicostruisciProgressivi(db);
    decimali = primaDecimali;
    ASSERT_TRUE(ricostruiti);
    EXPECT_EQ(totali().join(QLatin1Char('\n')).toStdString(), spediti.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(acquisti().join(QLatin1Char('\n')).toStdString(), acquistiSpediti.join(QLatin1Char('\n')).toStdString());
    nienteDetto(QStringLiteral("magazzino"));
}

// The history and the bank lists shipped agree with the rows they stand for: each item's last
// closed layer is its opening stock of the year (quantity, value, unit value), and each bill in
// a list is in that list once, marked with it, the list's amount the sum of its bills.
TEST_P(AziendaEsempioTest, StoricoEDistinteComeIRegistri)
{
    QMap<QString, std::pair<double, Valuta>> aperture;
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT m.\"Codice Articolo\", m.\"Quantità\", m.\"IMPORTO\" FROM "
                                            "\"Movimenti Magazzino\" m INNER JOIN \"Tabella Azienda\" a ON "
                                            "m.\"Causale Magazzino\" = a.\"Codice causale Cambio Eserc Comag\""),
                             {}));
        while (q.next()) {
            auto &[quantita, valore] = aperture[q.testo(QStringLiteral("Codice Articolo")).trimmed()];
            quantita += q.numero(QStringLiteral("Quantità"));
            valore += q.valuta(QStringLiteral("IMPORTO"));
        }
    }
    ASSERT_FALSE(aperture.isEmpty());
    QStringList attesi, strati;
    for (auto i = aperture.cbegin(); i != aperture.cend(); ++i)
        attesi << QStringLiteral("%1 %2 %3 %4")
                      .arg(i.key())
                      .arg(i->first)
                      .arg(i->second.testo(2))
                      .arg(i->second.toDouble() / i->first, 0, 'f', 4);
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Storico LIFO\" ORDER BY \"Codice Articolo\""), {}));
        while (q.next())
            strati << QStringLiteral("%1 %2 %3 %4")
                          .arg(q.testo(QStringLiteral("Codice Articolo")).trimmed())
                          .arg(q.numero(QStringLiteral("Quantità LIFO anno 1")))
                          .arg(Valuta::daDouble(q.numero(QStringLiteral("Valore LIFO anno 1"))).testo(2))
                          .arg(q.numero(QStringLiteral("Valore FIFO anno 1")), 0, 'f', 4);
    }
    EXPECT_EQ(strati.join(QLatin1Char('\n')).toStdString(), attesi.join(QLatin1Char('\n')).toStdString());

    // Every way a bill and its list could disagree, as the offending rows.
    const struct
    {
        const char *cosa, *sql;
    } disaccordi[] = {
        {"bill marked but not in its list once",
         "SELECT s.\"Numero Progressivo\" FROM \"Scadenziario\" s WHERE s.\"Distinta\" <> 0 AND (SELECT COUNT(*) "
         "FROM \"Distinte Righe\" r WHERE r.\"Numero Progressivo\" = s.\"Numero Progressivo\" AND "
         "r.\"Numero Distinta\" = s.\"Progressivo Distinta\") <> 1"},
        {"list row whose bill is not marked with the list",
         "SELECT r.\"Numero Progressivo\" FROM \"Distinte Righe\" r LEFT JOIN \"Scadenziario\" s ON "
         "s.\"Numero Progressivo\" = r.\"Numero Progressivo\" WHERE s.\"Numero Progressivo\" IS NULL OR "
         "s.\"Distinta\" = 0 OR s.\"Progressivo Distinta\" <> r.\"Numero Distinta\" OR s.\"Codice Banca "
         "presentazione\" <> (SELECT d.\"Codice banca\" FROM \"Distinte\" d WHERE d.\"Numero Distinta\" = "
         "r.\"Numero Distinta\")"},
        {"list whose amount is not its bills'",
         "SELECT d.\"Numero Distinta\" FROM \"Distinte\" d WHERE d.\"ImportoDistinta\" <> (SELECT "
         "SUM(s.\"Importo Scadenza\") FROM \"Scadenziario\" s WHERE s.\"Progressivo Distinta\" = "
         "d.\"Numero Distinta\")"},
        {"issued list with a bill not issued",
         "SELECT d.\"Numero Distinta\" FROM \"Distinte\" d INNER JOIN \"Scadenziario\" s ON "
         "s.\"Progressivo Distinta\" = d.\"Numero Distinta\" WHERE d.\"EffettiEmessi\" <> 0 AND s.\"Emesso\" = 0"},
    };
    EXPECT_GE(contaRighe(db, QStringLiteral("Distinte")), 1);
    for (const auto &d : disaccordi) {
        Query q(db);
        ASSERT_TRUE(q.esegui(QString::fromLatin1(d.sql), {})) << d.cosa;
        QStringList righe;
        while (q.next())
            righe << q.valore(0).toString();
        EXPECT_TRUE(righe.isEmpty()) << d.cosa << ": " << righe.join(u' ').toStdString();
    }
}

// A document's customer bank carries the names of its bank and branch, as the document window
// writes them: what an invoice made from it, its bills and the RIBA file copy.
TEST_P(AziendaEsempioTest, BancaDelDocumentoConISuoiNomi)
{
    for (const char *tabella :
         {"Fatture", "Documenti di trasporto", "Impegni da Clienti", "Preventivi", "Scadenziario"}) {
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT t.\"Codice banca\", t.\"Codice Agenzia\", t.\"Descrizione Banca\", "
                                    "t.\"Descrizione Agenzia\", b.\"descrizione\", a.\"descrizione\" FROM "
                                    "\"%1\" t LEFT JOIN \"Banche Clienti\" b ON b.\"Codice banca\" = "
                                    "t.\"Codice banca\" AND TRIM(b.\"Codice Agenzia\") = '' LEFT JOIN \"Banche "
                                    "Clienti\" a ON a.\"Codice banca\" = t.\"Codice banca\" AND "
                                    "a.\"Codice Agenzia\" = t.\"Codice Agenzia\" WHERE t.\"Codice banca\" <> ''")
                         .arg(QString::fromUtf8(tabella)),
                     {}))
            << tabella;
        while (q.next()) {
            SCOPED_TRACE(tabella);
            EXPECT_EQ(q.valore(2).toString(), q.valore(4).toString()) << q.valore(0).toString().toStdString();
            EXPECT_EQ(q.valore(3).toString(), q.valore(5).toString()) << q.valore(1).toString().toStdString();
        }
    }
}

// Every numbering counter is at the last document the sample ships under its key and series, so
// a new document takes the next number and date.
TEST_P(AziendaEsempioTest, NumerazioniAllUltimoDocumento)
{
    const struct
    {
        const char *chiave, *tabella;
    } tipi[] = {{"FI", "Fatture"},
                {"DT", "Documenti di trasporto"},
                {"IC", "Impegni da Clienti"},
                {"PC", "Preventivi"},
                {"OF", "Ordini a Fornitori"}};
    int documenti = 0;
    for (const auto &t : tipi) {
        // series -> "number date" of its last document.
        QMap<QString, QString> ultimi;
        {
            Query q(db);
            ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Serie\", \"Numero\", \"data\" FROM \"%1\"")
                                     .arg(QString::fromLatin1(t.tabella)),
                                 {}));
            QMap<QString, std::pair<qint64, QDate>> massimi;
            while (q.next()) {
                ++documenti;
                auto &m = massimi[q.testo(QStringLiteral("Serie")).trimmed().toUpper()];
                const auto n = qint64(q.numero(QStringLiteral("Numero")));
                if (n > m.first)
                    m = {n, q.data(QStringLiteral("data")).date()};
            }
            for (auto i = massimi.cbegin(); i != massimi.cend(); ++i)
                ultimi.insert(i.key(), QStringLiteral("%1 %2").arg(i->first).arg(i->second.toString(Qt::ISODate)));
        }
        QMap<QString, QString> contatori;
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT * FROM \"Numerazione Progressiva\" WHERE \"Tipo di Documento\" = ?"),
                     {QString::fromLatin1(t.chiave)}));
        while (q.next())
            contatori.insert(q.testo(QStringLiteral("Serie")).trimmed().toUpper(),
                             QStringLiteral("%1 %2")
                                 .arg(qint64(q.numero(QStringLiteral("Numero Documento"))))
                                 .arg(q.data(QStringLiteral("Data Documento")).date().toString(Qt::ISODate)));
        const auto testo = [](const QMap<QString, QString> &m) {
            QStringList r;
            for (auto i = m.cbegin(); i != m.cend(); ++i)
                r << QStringLiteral("'%1' %2").arg(i.key(), i.value());
            return r.join(QStringLiteral(", ")).toStdString();
        };
        EXPECT_EQ(testo(contatori), testo(ultimi)) << t.chiave;
    }
    EXPECT_GE(documenti, 10);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(AziendaEsempioTest);

} // namespace
