/*
 * Documents are saved through the normal document class and then changed directly in the tables:
 * number and series, causale, printed and processed flags. The helper stato reads back a header
 * with its rows, while istantanea is compared before and after wherever nothing may change. Most
 * tests start from salvaDocumento, whose returned number identifies the document in the calls that
 * follow. The list line is tested alone, without a database.
 */
#include "ProvaDocumenti.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "documents/ManipolazioneDocumenti.h"

#include <functional>

namespace {

class ManipolazioneDocumentiTest : public ProvaDocumenti
{
protected:
    // A new document of the type with two rows, saved without series: its number.
    qint64 salvaDocumento(const QString &tipo, const QString &causale, const QString &controparte)
    {
        // The rows are entered before carica is called with number 0, which answers Nuovo and
        // leaves them in place for the save. The number is read only after the save, when it is
        // the one stored.
        auto d = documento(tipo);
        EXPECT_EQ(d->applicaCausale(causale).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(controparte).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2025, 3, 10);
        EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 2, 10)));
        EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART2"), 1, 5)));
        EXPECT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        EXPECT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        return d->testata().numero;
    }

    // "numero|serie|causale|descrizione" of the header, then of each row of the letter.
    QStringList stato(const QString &tabella, const QString &lettera, qint64 numero)
    {
        // The header is looked up by number alone, so documents of the same number in different
        // series all appear; the overload below narrows them to one series.
        QStringList l;
        Query t(db);
        EXPECT_TRUE(
            t.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Causale Magazzino\", \"Descrizione Causale\" "
                                    "FROM \"%1\" WHERE \"Numero\" = ?")
                         .arg(tabella),
                     {double(numero)}));
        // The number passes through a double to an integer, so that it prints as 70 without
        // decimals. The three texts go into a single arg call, which keeps a percent sign inside
        // one of them from being taken as a placeholder.
        while (t.next())
            l << QStringLiteral("T:%1|%2|%3|%4")
                     .arg(qint64(t.valore(0).toDouble()))
                     .arg(t.valore(1).toString(), t.valore(2).toString(), t.valore(3).toString());
        // Rows of the different document types share this table, so the letter is needed to keep
        // an invoice's rows apart from those of a DDT with the same number.
        Query m(db);
        EXPECT_TRUE(
            m.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"Causale Magazzino\", \"Descrizione Causale\" "
                                    "FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND \"Tipo documento\" = ? "
                                    "ORDER BY \"Numero Riga\""),
                     {double(numero), lettera}));
        while (m.next())
            l << QStringLiteral("R:%1|%2|%3|%4")
                     .arg(qint64(m.valore(0).toDouble()))
                     .arg(m.valore(1).toString(), m.valore(2).toString(), m.valore(3).toString());
        return l;
    }
    QStringList stato(const QString &tabella, const QString &lettera, qint64 numero, const QString &serie)
    {
        QStringList l;
        // Field 1 between the bars is the series: T:70|B|001|Causale 001 gives B. It is trimmed,
        // so a series stored as a blank matches an empty argument.
        for (const QString &r : stato(tabella, lettera, numero))
            if (r.section(QLatin1Char('|'), 1, 1).trimmed() == serie)
                l << r;
        return l;
    }
};

TEST_P(ManipolazioneDocumentiTest, RinumeraTestataERigheDelSoloSuoTipo)
{
    const qint64 f = salvaDocumento(QStringLiteral("FATTURA"), QStringLiteral("001"), QStringLiteral("000012"));
    const qint64 d = salvaDocumento(QStringLiteral("DDT"), QStringLiteral("001"), QStringLiteral("000012"));
    // The equal numbers are what gives the test its meaning: only then could renumbering the
    // invoice also catch the DDT's rows by mistake.
    ASSERT_EQ(f, d) << "an invoice and a DDT of one number";
    ManipolazioneDocumenti m(db);
    // The new series is passed in lower case and expected back as B, in the header and in both
    // rows.
    ASSERT_EQ(m.cambiaNumero(QStringLiteral("Fatture"), f, QString(), 70, QStringLiteral("b")),
              ManipolazioneDocumenti::Esito::Fatto);
    EXPECT_EQ(stato(QStringLiteral("Fatture"), QStringLiteral("F"), 70),
              (QStringList{QStringLiteral("T:70|B|001|Causale 001"),
                           QStringLiteral("R:70|B|001|Causale 001"),
                           QStringLiteral("R:70|B|001|Causale 001")}));
    EXPECT_TRUE(stato(QStringLiteral("Fatture"), QStringLiteral("F"), f).isEmpty());
    EXPECT_EQ(stato(QStringLiteral("Documenti di trasporto"), QStringLiteral("D"), d).size(), 3)
        << "the DDT of the old number keeps it";

    // The same number in another table is free; a DDT stored with a blank series is found by the
    // empty series.
    esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Serie\" = ' '"));
    // Header and rows are both given the blank series, because the renumbering has to find the two
    // of them by the empty one.
    esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Serie\" = ' ' WHERE \"Tipo documento\" = 'D'"));
    // 70/B now belongs to the invoice, but a number is taken only within its own table, so the DDT
    // can have it too.
    ASSERT_EQ(m.cambiaNumero(QStringLiteral("Documenti di trasporto"), d, QString(), 70, QStringLiteral("B")),
              ManipolazioneDocumenti::Esito::Fatto);
    EXPECT_EQ(stato(QStringLiteral("Documenti di trasporto"), QStringLiteral("D"), 70, QStringLiteral("B")).size(), 3);

    // Taken in its own table: refused, nothing changed.
    const qint64 altra = salvaDocumento(QStringLiteral("FATTURA"), QStringLiteral("001"), QStringLiteral("000012"));
    // Taken after the save, so the new invoice is part of the state that the refused change must
    // leave alone.
    const QStringList prima = istantanea();
    EXPECT_EQ(m.cambiaNumero(QStringLiteral("Fatture"), altra, QString(), 70, QStringLiteral("b")),
              ManipolazioneDocumenti::Esito::Esistente);
    EXPECT_EQ(istantanea(), prima);
    // The existence check also finds the stored B when asked for a lower-case b.
    EXPECT_TRUE(m.esisteDocumento(QStringLiteral("Fatture"), 70, QStringLiteral("b")));
    EXPECT_FALSE(m.esisteDocumento(QStringLiteral("Preventivi"), 70, QStringLiteral("b")));
}

TEST_P(ManipolazioneDocumentiTest, CausaleEFlagDellaFattura)
{
    const qint64 f = salvaDocumento(QStringLiteral("FATTURA"), QStringLiteral("001"), QStringLiteral("000012"));
    ManipolazioneDocumenti m(db);
    // Only the stock total lines are kept from the snapshot, because the headers and rows are
    // meant to change here.
    const QStringList progressivi = [&] {
        QStringList l;
        for (const QString &r : istantanea())
            if (r.startsWith(QStringLiteral("Contabile Articoli:")))
                l << r;
        return l;
    }();
    ASSERT_TRUE(m.cambiaCausale(QStringLiteral("Fatture"), f, QString(), QStringLiteral("005")));
    // The description follows the new code in the header and in both rows. The two bars together
    // are the empty series.
    EXPECT_EQ(stato(QStringLiteral("Fatture"), QStringLiteral("F"), f),
              (QStringList{QStringLiteral("T:%1||005|Causale 005").arg(f),
                           QStringLiteral("R:%1||005|Causale 005").arg(f),
                           QStringLiteral("R:%1||005|Causale 005").arg(f)}));
    QStringList dopo;
    for (const QString &r : istantanea())
        if (r.startsWith(QStringLiteral("Contabile Articoli:")))
            dopo << r;
    EXPECT_EQ(dopo, progressivi) << "the stock totals are not recomputed";

    // Each call reads the list from the database again, so the flags seen are the stored ones. The
    // invoice is the only one, hence element 0; on an empty list value(0) gives a default record
    // instead of going out of range.
    const auto lista = [&] {
        const auto l = m.documenti(QStringLiteral("Fatture"));
        EXPECT_TRUE(l.has_value());
        return l.value_or(QList<DocumentoManipolazione>{}).value(0);
    };
    EXPECT_FALSE(lista().stampata);
    // A blank series and a null one both reach the invoice saved without series.
    ASSERT_TRUE(m.impostaStampata(f, QStringLiteral(" "), true));
    ASSERT_TRUE(m.impostaElaborata(f, QString(), true));
    EXPECT_TRUE(lista().stampata);
    EXPECT_TRUE(lista().elaborata);
    // Clearing one flag must leave the other as it was, which is why both are read again
    // afterwards.
    ASSERT_TRUE(m.impostaStampata(f, QString(), false));
    EXPECT_FALSE(lista().stampata);
    EXPECT_TRUE(lista().elaborata);
    // An invoice that is not there: nothing written, no failure.
    const QStringList prima = istantanea();
    // The next number has not been used, so the update matches no invoice; the call still returns
    // true.
    EXPECT_TRUE(m.impostaElaborata(f + 1, QString(), false));
    EXPECT_EQ(istantanea(), prima);
}

TEST(ManipolazioneDocumenti, RigaDellaListaAColonneFisse)
{
    DocumentoManipolazione d;
    d.numero = 123;
    d.serie = QStringLiteral("AB");
    d.data = QDate(2025, 3, 10);
    d.codiceCliente = QStringLiteral("000012");
    d.ragioneSociale = QStringLiteral("Una ragione sociale lunga oltre il campo previsto");
    d.stampata = true;
    d.causale = QStringLiteral("001");
    // Fields of 6, 6, 10, 40, 10 and 1 characters are each followed by one separator, which puts
    // their starts at 0, 7, 14, 25, 66 and 77, with the last field at 79.
    const QString r = ManipolazioneDocumenti::rigaLista(d);
    EXPECT_EQ(r.mid(0, 6), QStringLiteral("   123"));
    EXPECT_EQ(r.mid(7, 6), QStringLiteral("AB    "));
    EXPECT_EQ(r.mid(14, 10), QStringLiteral("10/03/2025"));
    // Code and name share the 40 columns: 6 for the code, 1 for the space and 33 left for the
    // name, which is cut there so that the later columns do not move.
    EXPECT_EQ(r.mid(25, 40), QStringLiteral("000012 Una ragione sociale lunga oltre i"));
    EXPECT_EQ(r.mid(66, 10), QStringLiteral("1         "));
    EXPECT_EQ(r.mid(77, 1), QStringLiteral("0"));
    // Reading to the end of the line also proves that the causale is neither padded nor followed
    // by anything.
    EXPECT_EQ(r.mid(79), QStringLiteral("001"));
}

// Every statement of every change failed in turn: the tables as they were each time; a run with
// no failure goes through.
TEST_P(ManipolazioneDocumentiTest, UnGuastoAOgniIstruzioneNonLasciaNullaAMeta)
{
    const qint64 f = salvaDocumento(QStringLiteral("FATTURA"), QStringLiteral("001"), QStringLiteral("000012"));
    ManipolazioneDocumenti m(db);
    // The order of the entries matters: the first moves the invoice to 90/Z, and the others look
    // for it there.
    const struct
    {
        const char *nome;
        std::function<bool()> cambia;
    } cambi[] = {
        {"numero",
         [&] {
             return m.cambiaNumero(QStringLiteral("Fatture"), f, QString(), 90, QStringLiteral("Z"))
                    == ManipolazioneDocumenti::Esito::Fatto;
         }},
        {"causale",
         [&] { return m.cambiaCausale(QStringLiteral("Fatture"), 90, QStringLiteral("Z"), QStringLiteral("005")); }},
        {"stampata", [&] { return m.impostaStampata(90, QStringLiteral("Z"), true); }},
        {"elaborata", [&] { return m.impostaElaborata(90, QStringLiteral("Z"), true); }},
    };
    for (const auto &c : cambi) {
        SCOPED_TRACE(c.nome);
        // Taken anew for each entry, since the successful run of the one before has changed the
        // tables for good.
        const QStringList prima = istantanea();
        // The n-th statement fails, for n = 1, 2, ... until a run has fewer statements than n:
        // that run fails none and must go through.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            // Keeps the loop from running on without end if a change never completes with fewer
            // statements than n.
            ASSERT_LT(n, 50);
            int contate = 0;
            // Counts the statements and fails the n-th alone, so those after it, such as the ones
            // that undo the work, go through. With three statements, runs 1 to 3 each fail one,
            // and in run 4 the count stops at 3 and nothing fails.
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            const bool fatto = c.cambia();
            // Removed before istantanea runs, because its own queries would otherwise be counted
            // and could be the ones to fail.
            ImpostaGuastoDiProva({});
            if (contate < n) {
                // A change that ended at n = 1 would have sent no statement through the hook, and
                // the loop would have tested nothing.
                EXPECT_GT(n, 1);
                EXPECT_TRUE(fatto);
                // A success that wrote nothing would make the comparisons of the failed runs
                // worthless.
                EXPECT_NE(istantanea(), prima);
                break;
            }
            EXPECT_FALSE(fatto);
            EXPECT_EQ(istantanea(), prima);
        }
    }
    // The first line is the header, which shows the renumbering and the new causale both in place
    // after all the failed attempts.
    EXPECT_EQ(stato(QStringLiteral("Fatture"), QStringLiteral("F"), 90).value(0),
              QStringLiteral("T:90|Z|005|Causale 005"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ManipolazioneDocumentiTest);

} // namespace
