#include "production/clsDistinteBasi.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/TransazioneAzienda.h"
#include "production/DatiDistinte.h"
#include "production/DistinteBasi.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

class CicliDistinte : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A chain B > C > D > E > F under bills that do not lead back to A, a stored cycle
        // X > Y > X apart, and a shared part everyone uses.
        scriviDistinta(db, QStringLiteral("B"), {QStringLiteral("VITE"), QStringLiteral("C")});
        scriviDistinta(db, QStringLiteral("C"), {QStringLiteral("D"), QStringLiteral("VITE")});
        scriviDistinta(db, QStringLiteral("D"), {QStringLiteral("E")});
        scriviDistinta(db, QStringLiteral("E"), {QStringLiteral("F")});
        scriviDistinta(db, QStringLiteral("X"), {QStringLiteral("Y"), QStringLiteral("VITE")});
        scriviDistinta(db, QStringLiteral("Y"), {QStringLiteral("X")});
        scriviDistinta(db, QStringLiteral("P'1"), {QStringLiteral("X"), QStringLiteral("B")});
    }
};

TEST_P(CicliDistinte, PercorsoDelCicloOVuoto)
{
    struct Caso
    {
        const char *nome;
        QString distinta; // the bill being edited
        QString chiude;   // a stored bill that gets the edited bill as its last row, if any
        QString componente;
        QString atteso;
    };
    const QList<Caso> casi{
        {"diretto", QStringLiteral("A"), {}, QStringLiteral("A"), QStringLiteral("A > A")},
        {"due livelli", QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A > B > C > A")},
        {"cinque livelli",
         QStringLiteral("A"),
         QStringLiteral("F"),
         QStringLiteral("B"),
         QStringLiteral("A > B > C > D > E > F > A")},
        {"senza maiuscole",
         QStringLiteral("a"),
         QStringLiteral("D"),
         QStringLiteral("c"),
         QStringLiteral("a > c > D > a")},
        {"con apostrofo",
         QStringLiteral("Q'2"),
         QStringLiteral("E"),
         QStringLiteral("P'1"),
         QStringLiteral("Q'2 > P'1 > B > C > D > E > Q'2")},
        // A cycle elsewhere in the stored bills ends the walk, and is not this bill's.
        {"ciclo altrove", QStringLiteral("A"), {}, QStringLiteral("P'1"), QString()},
        {"componente senza distinta", QStringLiteral("A"), {}, QStringLiteral("VITE"), QString()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        TransazioneAzienda tr(db); // every case leaves the stored bills as they were
        ASSERT_TRUE(tr.valida());
        if (!c.chiude.isEmpty()) {
            const int righe = int(leggiUno(db,
                                           QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE "
                                                          "\"Codice distinta\" = ?"),
                                           {c.chiude})
                                      .toLongLong());
            scriviRiga(db,
                       QStringLiteral("Distinte basi"),
                       {{QStringLiteral("Codice distinta"), c.chiude},
                        {QStringLiteral("Numero riga"), righe + 1},
                        {QStringLiteral("Codice componente"), c.distinta.toUpper()}});
        }
        EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, c.distinta, c.componente), c.atteso);
    }
}

TEST_P(CicliDistinte, LaPrimaDeiComponentiERigheDopoUnBuco)
{
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("X")},
                {QStringLiteral("Numero riga"), 4},
                {QStringLiteral("Codice componente"), QStringLiteral("A")}});
    // Row 4 of X follows a gap: no reader sees it, so it closes no cycle.
    EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, QStringLiteral("A"), QStringLiteral("X")), QString());
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("F")},
                {QStringLiteral("Numero riga"), 1},
                {QStringLiteral("Codice componente"), QStringLiteral("A")}});
    EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db,
                                             QStringLiteral("A"),
                                             QStringList{QStringLiteral("VITE"),
                                                         QStringLiteral("X"),
                                                         QStringLiteral("D")}),
              QStringLiteral("A > D > E > F > A"));
    EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, QStringLiteral("A"), QStringList{}), QString());
    EXPECT_TRUE(clsDistinteBasi::MessaggioCiclo(QStringLiteral("A > D > A")).contains(QStringLiteral("(A > D > A)")));
}

TEST_P(CicliDistinte, BloccoSoloInTransazione)
{
    EXPECT_FALSE(clsDistinteBasi::BloccaDistinte(db));
    TransazioneAzienda tr(db);
    ASSERT_TRUE(tr.valida());
    EXPECT_TRUE(clsDistinteBasi::BloccaDistinte(db));
    EXPECT_TRUE(clsDistinteBasi::BloccaDistinte(db)); // held again by the same transaction
    EXPECT_TRUE(tr.commit());
}

// The check reads the stored bills a level at a time for every component together: a bill of
// many parts costs the statements of a bill of a few with the same depth, cycle or none.
TEST_P(CicliDistinte, ControlloPerLivelliNonPerComponente)
{
    const auto componenti = [](int parti) {
        QStringList c;
        for (int i = 0; i < parti; ++i)
            c << QStringLiteral("PARTE%1").arg(i, 3, 10, QLatin1Char('0'));
        return c << QStringLiteral("B");
    };
    const auto istruzioni = [&](int parti, const QString &atteso) {
        const quint64 prima = IstruzioniEseguite();
        EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, QStringLiteral("A"), componenti(parti)), atteso) << parti;
        return IstruzioniEseguite() - prima;
    };
    // B > C > D > E > F, five levels below the parts.
    const quint64 poche = istruzioni(3, QString());
    EXPECT_GT(poche, 0u);
    EXPECT_EQ(istruzioni(150, QString()), poche);
    scriviDistinta(db, QStringLiteral("F"), {QStringLiteral("VITE"), QStringLiteral("A")});
    const QString ciclo = QStringLiteral("A > B > C > D > E > F > A");
    EXPECT_EQ(istruzioni(150, ciclo), istruzioni(3, ciclo));
}

// The editor's save of a bill: what it stores, to the last digit, whatever the texts hold; the
// bill's own values on row 1 only (the later rows keep the columns' defaults); and on a server
// as many statements for 150 rows as for 3.
TEST_P(CicliDistinte, SalvataggioDiUnaDistintaGrande)
{
    DistinteBasi::Testata t;
    t.descrizioneAggiuntiva = QStringLiteral("Telaio\t\"saldato\" \\ 50% è l'ultimo\nfine");
    t.creazione = QDate(2024, 2, 29);
    t.inizio = QDate(2024, 3, 1);
    t.scheda = QStringLiteral(" sc1 ");
    t.costoFisso = 12.3456;
    t.ricaricoGlobale = 7.5;
    const auto righe = [](int n) {
        QList<DistinteBasi::Riga> l;
        for (int i = 0; i < n; ++i) {
            DistinteBasi::Riga r;
            r.componente = i == 0 ? QStringLiteral(" p'1\\x ") : QStringLiteral("parte%1").arg(i);
            r.unita = i == 0 ? QStringLiteral("Kg") : QStringLiteral("NR");
            r.quantita = i == 0 ? 0.1 : 1234.5678 + i;
            r.ricarico = i % 2 ? 12.5 : 0;
            r.tipoValorizzazione = i == 0 ? QStringLiteral("01") : QStringLiteral("S");
            r.tipoScarico = i == 1 ? QStringLiteral("N") : QStringLiteral("S");
            r.sfrido = i == 2 ? QStringLiteral("S") : QStringLiteral("N");
            l << r;
        }
        return l;
    };
    const qint32 token = NuovoTokenFinestra(db);
    // New, then 3 rows over 150 and 150 over 3: the last two replace rows alike.
    QList<quint64> istruzioni;
    for (const int n : {150, 3, 150}) {
        DistinteBasi m(db);
        (void) m.carica(QStringLiteral("G"), token);
        const quint64 prima = IstruzioniEseguite();
        ASSERT_EQ(m.salvaDistinta(QStringLiteral("g"), t, righe(n), token), AnagraficaBase::Esito::Salvato)
            << db.ultimoErrore().descrizione.toStdString();
        istruzioni << IstruzioniEseguite() - prima;
        EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'G'"))
                      .toLongLong(),
                  n);
    }
    // On a server each statement is a round trip (SQLite's blocks of rows run in the process).
    if (GetParam() == MotoreDb::Postgres) {
        EXPECT_EQ(istruzioni.at(2), istruzioni.at(1));
    }

    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'G' AND "
                                        "\"Numero riga\" <= 3 ORDER BY \"Numero riga\""),
                         {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(QStringLiteral("Descrizione aggiuntiva")).toString(), t.descrizioneAggiuntiva);
    EXPECT_EQ(q.data(QStringLiteral("Data creazione")).date(), t.creazione);
    EXPECT_EQ(q.data(QStringLiteral("Inizio validità")).date(), t.inizio);
    EXPECT_TRUE(q.valore(QStringLiteral("Fine validità")).isNull());
    EXPECT_EQ(q.valore(QStringLiteral("Codice scheda lavorazione")).toString(), QStringLiteral("SC1"));
    EXPECT_EQ(q.valore(QStringLiteral("Costo fisso")).toDouble(), 12.3456);
    EXPECT_EQ(q.valore(QStringLiteral("Percentuale ricarico globale")).toDouble(), 7.5);
    EXPECT_EQ(q.valore(QStringLiteral("Codice componente")).toString(), QStringLiteral("P'1\\X"));
    EXPECT_EQ(q.valore(QStringLiteral("Unità di Misura")).toString(), QStringLiteral("Kg"));
    EXPECT_EQ(q.valore(QStringLiteral("Quantità")).toDouble(), 0.1);
    EXPECT_EQ(q.valore(QStringLiteral("Tipo valorizzazione")).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.valore(QStringLiteral("HWnd")).toLongLong(), token);
    EXPECT_EQ(q.valore(QStringLiteral("ClientName")).toString(), Sessione::corrente().IdPostazione);
    for (const int n : {2, 3}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.valore(QStringLiteral("Numero riga")).toInt(), n);
        EXPECT_EQ(q.valore(QStringLiteral("Codice componente")).toString(), QStringLiteral("PARTE%1").arg(n - 1));
        EXPECT_EQ(q.valore(QStringLiteral("Quantità")).toDouble(), 1234.5678 + (n - 1));
        EXPECT_EQ(q.valore(QStringLiteral("Percentuale ricarico")).toDouble(), n == 2 ? 12.5 : 0.0);
        EXPECT_EQ(q.valore(QStringLiteral("Tipo scarico")).toString(),
                  n == 2 ? QStringLiteral("N") : QStringLiteral("S"));
        EXPECT_EQ(q.valore(QStringLiteral("Sfrido")).toString(), n == 3 ? QStringLiteral("S") : QStringLiteral("N"));
        // The bill's own values are row 1's: the others keep the defaults, never Null.
        EXPECT_TRUE(q.valore(QStringLiteral("Descrizione aggiuntiva")).isNull());
        EXPECT_TRUE(q.valore(QStringLiteral("Data creazione")).isNull());
        EXPECT_FALSE(q.valore(QStringLiteral("Costo fisso")).isNull());
        EXPECT_EQ(q.valore(QStringLiteral("Costo fisso")).toDouble(), 0.0);
        EXPECT_FALSE(q.valore(QStringLiteral("Percentuale ricarico globale")).isNull());
        EXPECT_EQ(q.valore(QStringLiteral("Percentuale ricarico globale")).toDouble(), 0.0);
    }
    // Read back as the editor shows it.
    DistinteBasi m(db);
    ASSERT_TRUE(m.carica(QStringLiteral("G"), token));
    const auto lette = m.righeDistinta();
    ASSERT_EQ(lette.size(), 150);
    EXPECT_EQ(lette.first().componente, QStringLiteral("P'1\\X"));
    EXPECT_EQ(lette.last().componente, QStringLiteral("PARTE149"));
    EXPECT_EQ(lette.last().quantita, 1234.5678 + 149);

    // The stamps a save leaves the window are the stored ones: saved again without a reload,
    // nothing is asked; after another window's save the question comes, and "No" keeps its rows.
    for (const int n : {150, 4}) {
        avvisi.azzera();
        EXPECT_EQ(m.salvaDistinta(QStringLiteral("G"), t, righe(n), token), AnagraficaBase::Esito::Salvato) << n;
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    }
    DistinteBasi altra(db);
    const qint32 altroToken = NuovoTokenFinestra(db);
    ASSERT_TRUE(altra.carica(QStringLiteral("G"), altroToken));
    ASSERT_EQ(altra.salvaDistinta(QStringLiteral("G"), t, righe(2), altroToken), AnagraficaBase::Esito::Salvato);
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(m.salvaDistinta(QStringLiteral("G"), t, righe(5), token), AnagraficaBase::Esito::Rinunciato);
    EXPECT_EQ(avvisi.voci.size(), 1);
    const auto quante = [&] {
        return leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'G'"))
            .toLongLong();
    };
    EXPECT_EQ(quante(), 2);
    // "Sì" writes over the other window's rows, asked once.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(m.salvaDistinta(QStringLiteral("G"), t, righe(5), token), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(quante(), 5);
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'G' AND "
                                      "\"HWnd\" = ?"),
                       {token})
                  .toLongLong(),
              5);
}

// A save that follows a save writes again only the rows that changed, and stores what a bill
// written whole stores (beside it, under another code); on a server an untouched row keeps its
// place in the table.
TEST_P(CicliDistinte, UnaModificaRiscriveSoloLeRigheCambiate)
{
    const auto riga = [](const QString &componente, double quantita) {
        DistinteBasi::Riga r;
        r.componente = componente;
        r.unita = QStringLiteral("NR");
        r.quantita = quantita;
        return r;
    };
    const auto righeSalvate = [&](const QString &codice) {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" = ? ORDER BY "
                                            "\"Numero riga\""),
                             {codice}));
        QStringList righe;
        while (q.next()) {
            QStringList valori;
            const QSqlRecord r = q.qt().record();
            for (int i = 0; i < r.count(); ++i)
                if (r.fieldName(i).compare(QLatin1String("Codice distinta"), Qt::CaseInsensitive) != 0)
                    valori << (q.qt().isNull(i) ? QStringLiteral("<null>") : q.valore(i).toString());
            righe << valori.join(u'|');
        }
        return righe;
    };
    const auto posti = [&] {
        QStringList l;
        Query q(db);
        if (GetParam() == MotoreDb::Postgres
            && q.esegui(QStringLiteral("SELECT ctid::text FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'G' "
                                       "ORDER BY \"Numero riga\""),
                        {}))
            while (q.next())
                l << q.valore(0).toString();
        return l;
    };
    struct Caso
    {
        const char *nome;
        std::function<void(QList<DistinteBasi::Riga> &, DistinteBasi::Testata &)> cambia;
        QList<int> riscritte; // numbers of the rows written again
    };
    const QList<Caso> casi{
        {"nothing changed", [](auto &, auto &) {}, {}},
        {"a quantity", [](auto &r, auto &) { r[2].quantita = 3.5; }, {3}},
        {"the last row another", [&](auto &r, auto &) { r.last() = riga(QStringLiteral("P5"), 5); }, {4}},
        {"the bill's own values", [](auto &, auto &t) { t.descrizioneAggiuntiva = QStringLiteral("Saldato"); }, {1}},
        {"a scrap flag", [](auto &r, auto &) { r[1].sfrido = QStringLiteral("S"); }, {2}},
        {"a row put in between", [&](auto &r, auto &) { r.insert(1, riga(QStringLiteral("P9"), 9)); }, {2, 3, 4, 5}},
        {"a row taken away", [](auto &r, auto &) { r.removeAt(1); }, {2, 3, 4}},
    };
    QList<DistinteBasi::Riga> righe{riga(QStringLiteral("P1"), 1),
                                    riga(QStringLiteral("P2"), 2),
                                    riga(QStringLiteral("P3"), 3),
                                    riga(QStringLiteral("P4"), 4)};
    DistinteBasi::Testata t;
    t.descrizioneAggiuntiva = QStringLiteral("Telaio");
    t.creazione = QDate(2024, 2, 29);
    t.scheda = QStringLiteral("SC1");
    t.ricaricoGlobale = 5;
    const qint32 token = NuovoTokenFinestra(db);
    DistinteBasi m(db);
    (void) m.carica(QStringLiteral("G"), token);
    ASSERT_EQ(m.salvaDistinta(QStringLiteral("G"), t, righe, token), AnagraficaBase::Esito::Salvato);
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList prima = posti();
        c.cambia(righe, t);
        avvisi.azzera();
        ASSERT_EQ(m.salvaDistinta(QStringLiteral("G"), t, righe, token), AnagraficaBase::Esito::Salvato)
            << db.ultimoErrore().descrizione.toStdString();
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
        const QString intera = QStringLiteral("INTERA%1").arg(++n);
        DistinteBasi altra(db);
        ASSERT_EQ(altra.salvaDistinta(intera, t, righe, token), AnagraficaBase::Esito::Salvato);
        EXPECT_EQ(righeSalvate(QStringLiteral("G")), righeSalvate(intera));
        const QStringList dopo = posti();
        if (GetParam() == MotoreDb::Postgres) {
            ASSERT_EQ(dopo.size(), righe.size());
            for (int i = 0; i < dopo.size(); ++i)
                EXPECT_EQ(i < prima.size() && prima.at(i) == dopo.at(i), !c.riscritte.contains(i + 1)) << i + 1;
        }
    }
}

// Failing any one statement of a save that keeps some rows and rewrites others leaves the bill
// as it was; the save that then runs whole stores the change.
TEST_P(CicliDistinte, GuastoInUnaModifica)
{
    const auto righe = [](double seconda) {
        QList<DistinteBasi::Riga> l;
        for (const double q : {1.0, seconda, 3.0}) {
            DistinteBasi::Riga r;
            r.componente = QStringLiteral("P%1").arg(l.size() + 1);
            r.quantita = q;
            l << r;
        }
        return l;
    };
    const auto salvate = [&] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero riga\", \"Codice componente\", \"Quantità\", \"HWnd\" "
                                            "FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'G' ORDER BY 1"),
                             {}));
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.valore(0).toString(),
                          q.valore(1).toString(),
                          q.valore(2).toString(),
                          q.valore(3).toString());
        return l;
    };
    const qint32 token = NuovoTokenFinestra(db);
    DistinteBasi m(db);
    (void) m.carica(QStringLiteral("G"), token);
    ASSERT_EQ(m.salvaDistinta(QStringLiteral("G"), {}, righe(2), token), AnagraficaBase::Esito::Salvato);
    const QStringList prima = salvate();
    bool riuscito = false;
    for (int n = 1; n < 100 && !riuscito; ++n) {
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = m.salvaDistinta(QStringLiteral("G"), {}, righe(2.5), token) == AnagraficaBase::Esito::Salvato;
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(salvate(), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
    const QString t = QString::number(token);
    EXPECT_EQ(salvate(), (QStringList{"1|P1|1|" + t, "2|P2|2.5|" + t, "3|P3|3|" + t}));
}

// A new bill large enough that its rows start for the server before the last one is made: a
// failure of any statement of the save, the lock and the rows' stream included, leaves no row.
TEST_P(CicliDistinte, GuastoNelSalvataggioDiUnaDistintaNuova)
{
    QList<DistinteBasi::Riga> righe;
    for (int i = 0; i < 400; ++i) {
        DistinteBasi::Riga r;
        r.componente = QStringLiteral("COMPONENTE%1").arg(i, 4, 10, QLatin1Char('0'));
        r.unita = QStringLiteral("NR");
        r.quantita = 1 + i % 7;
        righe << r;
    }
    const auto quante = [&] {
        return leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'N'"))
            .toLongLong();
    };
    const qint32 token = NuovoTokenFinestra(db);
    bool riuscito = false;
    for (int n = 1; n < 100 && !riuscito; ++n) {
        DistinteBasi m(db);
        (void) m.carica(QStringLiteral("N"), token);
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = m.salvaDistinta(QStringLiteral("N"), {}, righe, token) == AnagraficaBase::Esito::Salvato;
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(quante(), 0) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
    EXPECT_EQ(quante(), 400);
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT \"Codice componente\" FROM \"Distinte basi\" WHERE \"Codice distinta\" "
                                      "= 'N' AND \"Numero riga\" = 400"))
                  .toString(),
              QStringLiteral("COMPONENTE0399"));
}

// The editor's save refuses a bill that would contain itself, found at the components' own
// bills or deeper, whatever their codes hold (quotes, commas, braces, backslashes), and stores
// nothing; a bill whose components lead nowhere back is saved.
TEST_P(CicliDistinte, IlSalvataggioRifiutaUnCiclo)
{
    const QString strano = QStringLiteral("Q\"1,{X}\\ 'Z'");
    scriviDistinta(db, strano, {QStringLiteral("VITE"), QStringLiteral("A")});
    scriviDistinta(db, QStringLiteral("F"), {QStringLiteral("A")});
    struct Caso
    {
        const char *nome;
        QStringList componenti;
        QString atteso; // the cycle's path; empty: saved
    };
    const QList<Caso> casi{
        {"primo livello", {QStringLiteral("VITE"), strano.toLower()}, QStringLiteral("A > ") + strano + " > A"},
        {"sei livelli", {QStringLiteral("X"), QStringLiteral("B")}, QStringLiteral("A > B > C > D > E > F > A")},
        {"se stessa", {QStringLiteral("VITE"), QStringLiteral("a")}, QStringLiteral("A > A")},
        {"nessun ciclo", {QStringLiteral("VITE"), QStringLiteral("X"), QStringLiteral("C'")}, QString()},
    };
    const qint32 token = NuovoTokenFinestra(db);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QList<DistinteBasi::Riga> righe;
        for (const QString &componente : c.componenti) {
            DistinteBasi::Riga r;
            r.componente = componente;
            r.unita = QStringLiteral("NR");
            r.quantita = 2;
            righe << r;
        }
        DistinteBasi m(db);
        (void) m.carica(QStringLiteral("A"), token);
        QString ciclo = QStringLiteral("?");
        const auto e = m.salvaDistinta(QStringLiteral("a"), {}, righe, token, &ciclo);
        EXPECT_EQ(ciclo, c.atteso);
        EXPECT_EQ(e, c.atteso.isEmpty() ? AnagraficaBase::Esito::Salvato : AnagraficaBase::Esito::Errore);
        EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'A'"))
                      .toLongLong(),
                  c.atteso.isEmpty() ? righe.size() : 0);
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CicliDistinte);

} // namespace

// The other program of the two-workstation cycle test: PC01 gives bill A the component B,
// PC02 gives B the component A; each row passes its check at entry, then both save at once.
TEST(ProgrammaMetaCiclo, Salva)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione::corrente().IdPostazione = figlio->postazione;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    const bool primo = figlio->postazione == QLatin1String("PC01");
    const QString distinta = primo ? QStringLiteral("A") : QStringLiteral("B");
    DistinteBasi::Riga r;
    r.componente = primo ? QStringLiteral("B") : QStringLiteral("A");
    r.quantita = 1;
    DistinteBasi m(db);
    ASSERT_EQ(m.cicloComponente(distinta, r.componente), QString());
    const qint32 token = NuovoTokenFinestra(db);
    AttendiAltraPostazione(*figlio);
    QString ciclo;
    const auto esito = m.salvaDistinta(distinta, {}, {r}, token, &ciclo);
    printf("ESITO=%s\n",
           esito == AnagraficaBase::Esito::Salvato ? "salvata" : qPrintable(QStringLiteral("rifiutata:") + ciclo));
    fflush(stdout);
}

namespace {

class MetaCicloDuePostazioni : public DbTest
{};

// Two workstations, two programs, each closing one half of a cycle at the same moment: one
// save stores its bill, the other is refused inside its transaction with the path and writes
// nothing.
TEST_P(MetaCicloDuePostazioni, UnSalvataggioRifiutato)
{
    QTemporaryDir barriera;
    ASSERT_TRUE(barriera.isValid());
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          barriera.path(),
                                          QStringLiteral("ProgrammaMetaCiclo.*"));
    QStringList esiti;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("ESITO=([^\\n]+)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        esiti << m.captured(1);
        delete p;
    }
    esiti.sort();
    ASSERT_EQ(esiti.size(), 2);
    const bool vinceA = esiti.contains(QStringLiteral("rifiutata:B > A > B"));
    EXPECT_EQ(esiti.first(),
              QStringLiteral("rifiutata:") + (vinceA ? QStringLiteral("B > A > B") : QStringLiteral("A > B > A")));
    EXPECT_EQ(esiti.last(), QStringLiteral("salvata"));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice distinta\", \"Numero riga\", \"Codice componente\" FROM "
                                        "\"Distinte basi\" ORDER BY 1, 2"),
                         {}));
    QStringList righe;
    while (q.next())
        righe << QStringLiteral("%1|%2|%3").arg(q.valore(0).toString(), q.valore(1).toString(), q.valore(2).toString());
    EXPECT_EQ(righe, QStringList{vinceA ? QStringLiteral("A|1|B") : QStringLiteral("B|1|A")});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(MetaCicloDuePostazioni);

} // namespace
