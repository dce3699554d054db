/*
 * Exercises the editing of document counters in a table that saved documents move too.
 * ProgressiviNumerazione reads a counter with localizza, and salva asks before writing if the row
 * no longer matches what was read. Invoices saved through a second connection play the other
 * workstation, and AvvisiConAzione lets one be saved while a question is open. Each test starts
 * from an emptied table, so the rows it checks are its own.
 */
#include "ProvaDocumenti.h"

#include "core/RecordCondivisi.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/ProgressiviNumerazione.h"
#include "support/AvvisiScriptati.h"

#include <functional>

namespace {

const QString Domanda = QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                       "Si desidera proseguire sovrascrivendo le variazioni?");

// Answers as the scripted messages do, and runs `durante` at each question first: what
// another workstation does while the user reads it.
class AvvisiConAzione final : public Avvisi
{
public:
    // Takes over from the scripted messages for its own lifetime and hands the installation back
    // to them when destroyed, so base must outlive it.
    explicit AvvisiConAzione(AvvisiScriptati &base)
        : m_base(base)
    {
        installaAvvisi(this);
    }
    ~AvvisiConAzione() override { installaAvvisi(&m_base); }

    void messaggio(const QString &t, const QString &ti, Icona i) override { m_base.messaggio(t, ti, i); }
    Risposta domanda(const QString &t, const QString &ti, Pulsanti p, Icona i, Risposta r) override
    {
        // The action runs before the answer is returned, so the caller acts on the answer with the
        // data already changed. Calling an empty std::function throws, hence the check for cases
        // that set none.
        if (durante)
            durante();
        return m_base.domanda(t, ti, p, i, r);
    }
    void beep() override { m_base.beep(); }
    void cursoreAttesa(bool a) override { m_base.cursoreAttesa(a); }

    std::function<void()> durante;

private:
    AvvisiScriptati &m_base;
};

class ProgressiviNumerazioneTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A return from the base SetUp does not stop this one: after a skip or a fatal failure
        // there may be no usable db for the delete below.
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("DELETE FROM \"Numerazione Progressiva\""));
    }

    struct Riga
    {
        QString serie;
        qint64 numero = 0;
        QVariant data;
    };
    QList<Riga> righe(const QString &tipo)
    {
        QList<Riga> r;
        Query q(db);
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // Ordering by series puts the empty one first, and the tests rely on that when they pick
        // rows by position.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Serie\", \"Numero Documento\", \"Data Documento\" FROM "
                                            "\"Numerazione Progressiva\" WHERE \"Tipo di Documento\" = ? ORDER BY "
                                            "\"Serie\""),
                             {tipo}));
        while (q.next())
            r << Riga{q.valore(0).toString(), qint64(q.valore(1).toDouble()), q.valore(2)};
        return r;
    }

    // A new invoice of the series saved from another workstation: it moves the counter "FI".
    qint64 fatturaDaAltraPostazione(DatabaseAzienda &altra, const QString &serie, const QDate &data)
    {
        // The number isn't chosen here: carica gets 0 and the caller receives the one the document
        // holds after salva. The tests expect that same number in the counter.
        auto d = documento(QStringLiteral("FATTURA"), &altra, 99);
        EXPECT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().serie = serie;
        d->testata().data = data;
        EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 10)));
        EXPECT_EQ(d->carica(0, serie), DocumentoVendita::EsitoCaricamento::Nuovo);
        EXPECT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        return d->testata().numero;
    }
};

TEST_P(ProgressiviNumerazioneTest, NuovoContatoreVuotoSerieMaiuscolaESenzaSerieComeIDocumenti)
{
    ProgressiviNumerazione p(db, 11);
    // A missing counter is not an error: no value comes back and errore() stays false.
    EXPECT_FALSE(p.localizza(QStringLiteral("DT"), QStringLiteral("a")).has_value());
    EXPECT_FALSE(p.errore());
    // An empty number and date: 0 and Null; the series in upper case.
    ASSERT_EQ(p.salva({QStringLiteral("DT"), QStringLiteral("a"), 0, {}}), ProgressiviNumerazione::Esito::Salvato);
    auto dt = righe(QStringLiteral("DT"));
    ASSERT_EQ(dt.size(), 1);
    EXPECT_EQ(dt.at(0).serie, QStringLiteral("A"));
    EXPECT_EQ(dt.at(0).numero, 0);
    EXPECT_TRUE(dt.at(0).data.isNull());

    // The documents keep a counter without series as the empty text; the window seeks it with a
    // blank and writes the same row.
    ASSERT_TRUE(
        AggiornaNumerazioneDocumento(db, *TrovaTipoDocumento(QStringLiteral("DDT")), QString(), 12, QDate(2025, 3, 4)));
    const auto letto = p.localizza(QStringLiteral("DT"), QStringLiteral(" "));
    ASSERT_TRUE(letto.has_value());
    EXPECT_EQ(letto->numero, 12);
    EXPECT_EQ(letto->data, QDate(2025, 3, 4));
    ASSERT_EQ(p.salva({QStringLiteral("DT"), QStringLiteral(" "), 20, QDate(2025, 5, 6)}),
              ProgressiviNumerazione::Esito::Salvato);
    dt = righe(QStringLiteral("DT"));
    // Two rows, not three: the save with a blank updated the row the document had written with an
    // empty series. That row sorts ahead of "A", so it is now at position 0.
    ASSERT_EQ(dt.size(), 2);
    EXPECT_EQ(dt.at(0).serie, QString());
    EXPECT_EQ(dt.at(0).numero, 20);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << "nothing changed under the window: no question";
    // The documents continue from the number stored by the window: 20 + 1 = 21.
    EXPECT_EQ(ProponiNumeroDocumento(db, *TrovaTipoDocumento(QStringLiteral("DDT")), QString()), 21);
}

TEST_P(ProgressiviNumerazioneTest, CancellaOgniRigaDellaChiaveESerieEScorreInOrdine)
{
    // Five rows but four keys, since FI with an empty series and FI with a blank count as one. In
    // order they are DT/A, FI/empty, FI/B and PC/empty.
    for (const auto &[tipo, serie] :
         QList<std::pair<const char *, const char *>>{{"FI", ""}, {"FI", "B"}, {"DT", "A"}, {"PC", ""}, {"FI", " "}})
        esegui(QStringLiteral("INSERT INTO \"Numerazione Progressiva\" (\"Tipo di Documento\", \"Serie\", "
                              "\"Numero Documento\") VALUES (?, ?, 1)"),
               {QString::fromLatin1(tipo), QString::fromLatin1(serie)});
    ProgressiviNumerazione p(db, 11);
    using C = ProgressiviNumerazione::Chiave;
    EXPECT_EQ(p.primo(), C(QStringLiteral("DT"), QStringLiteral("A")));
    EXPECT_EQ(p.ultimo(), C(QStringLiteral("PC"), QString()));
    EXPECT_EQ(p.successivo(QStringLiteral("DT"), QStringLiteral("A")), C(QStringLiteral("FI"), QString()));
    // The blank row is not a stop of its own: after the empty series comes B. The lower-case "b"
    // below is matched as "B".
    EXPECT_EQ(p.successivo(QStringLiteral("FI"), QString()), C(QStringLiteral("FI"), QStringLiteral("B")));
    EXPECT_EQ(p.precedente(QStringLiteral("FI"), QStringLiteral("b")), C(QStringLiteral("FI"), QString()));
    EXPECT_FALSE(p.precedente(QStringLiteral("DT"), QStringLiteral("A")).has_value());
    EXPECT_FALSE(p.successivo(QStringLiteral("PC"), QString()).has_value());

    // A blank and an empty series are one counter: deleting it removes both rows.
    ASSERT_TRUE(p.cancella(QStringLiteral("FI"), QStringLiteral(" ")));
    const auto fi = righe(QStringLiteral("FI"));
    ASSERT_EQ(fi.size(), 1);
    EXPECT_EQ(fi.at(0).serie, QStringLiteral("B"));
}

// Another workstation saves an invoice while the counter is shown: the counter written over it
// only after the question, and kept as the document left it on No. A document saved while the
// question is open sends the save back to it.
TEST_P(ProgressiviNumerazioneTest, UnDocumentoSalvatoNelFrattempoNonVieneMaiSovrascrittoSenzaDomanda)
{
    struct Caso
    {
        const char *nome;
        bool esisteAllaLettura;           // a counter shown, or a new one
        bool altroDuranteLaDomanda;       // a further invoice while the question is open
        QList<Avvisi::Risposta> risposte; // to each question, in order
        int domande;
        bool scritto; // the window's value stored, else the documents'
    };
    using R = Avvisi::Risposta;
    // In the last two cases the first yes answers a state that is already stale, so the save asks
    // again and the second answer decides: no keeps the later invoice's counter, yes stores the
    // window's.
    const Caso casi[] = {
        {"mostrato, no", true, false, {R::No}, 1, false},
        {"mostrato, sì", true, false, {R::Si}, 1, true},
        {"nuovo, creato da un documento, no", false, false, {R::No}, 1, false},
        {"nuovo, creato da un documento, sì", false, false, {R::Si}, 1, true},
        {"un altro documento durante la domanda, sì e no", true, true, {R::Si, R::No}, 2, false},
        {"un altro documento durante la domanda, sì e sì", true, true, {R::Si, R::Si}, 2, true},
    };
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    const auto &fi = *TrovaTipoDocumento(QStringLiteral("FATTURA"));
    int serie = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A separate series for each case, S1 to S6, keeps one case's counter out of the next.
        const QString s = QStringLiteral("S%1").arg(++serie);
        if (c.esisteAllaLettura) {
            ASSERT_TRUE(AggiornaNumerazioneDocumento(db, fi, s, 5, QDate(2025, 2, 1)));
        }
        ProgressiviNumerazione p(db, 11);
        // What p reads here is what salva later compares with. In the new-counter cases it reads
        // nothing, and a row created meanwhile must still bring up the question rather than lead
        // to a second row.
        const auto mostrato = p.localizza(QStringLiteral("FI"), s.toLower());
        ASSERT_EQ(mostrato.has_value(), c.esisteAllaLettura);
        const qint64 numeroAltro = fatturaDaAltraPostazione(altra, s, QDate(2025, 2, 3));
        qint64 ultimoAltro = numeroAltro;
        avvisi.azzera();
        for (R r : c.risposte)
            avvisi.rispondi(r);
        AvvisiConAzione conAzione(avvisi);
        if (c.altroDuranteLaDomanda)
            conAzione.durante = [&] {
                // Only the first question triggers the further invoice. Without this check a
                // second yes would find the counter moved again and meet a third question.
                if (ultimoAltro == numeroAltro)
                    ultimoAltro = fatturaDaAltraPostazione(altra, s, QDate(2025, 2, 4));
            };
        const auto esito = p.salva({QStringLiteral("FI"), s, 3, QDate(2025, 1, 31)});
        EXPECT_EQ(esito, c.scritto ? ProgressiviNumerazione::Esito::Salvato : ProgressiviNumerazione::Esito::Rinunciato);
        EXPECT_EQ(avvisi.testi().count(Domanda), c.domande);
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Documento\", \"Data Documento\" FROM \"Numerazione "
                                            "Progressiva\" WHERE \"Tipo di Documento\" = 'FI' AND \"Serie\" = ?"),
                             {s}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(qint64(q.valore(0).toDouble()), c.scritto ? 3 : ultimoAltro);
        // The date shows whose write won. For S1 the counter goes from 1 to 3 February and stays
        // there after no; for S2 it ends at 31 January after yes; for S5 the invoice saved during
        // the question leaves 4 February.
        EXPECT_EQ(DialettoSql::dataDaDb(q.valore(1)).date(),
                  c.scritto ? QDate(2025, 1, 31) : (ultimoAltro == numeroAltro ? QDate(2025, 2, 3) : QDate(2025, 2, 4)));
        EXPECT_FALSE(q.next()) << "one counter row";
    }
    altra.chiudi();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ProgressiviNumerazioneTest);

} // namespace
