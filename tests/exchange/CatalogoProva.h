/*
 * Builds fixed-width catalogue text and gives import tests a database fixture to run it against.
 * Lines from the row builders go through file(), which puts them on disk and returns the path;
 * that path goes into opzioni(), whose values name the same list, supplier and VAT rows that
 * SetUp() inserts. After an import, leggi(), numero() and fotografia() read back the tables
 * through the db that SetUp() also writes to.
 */
#pragma once

#include "core/TestoAnsi.h"
#include "core/db/Query.h"
#include "exchange/ImportCatalogo.h"
#include "exchange/ui/RegistrazioneFinestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QFile>
#include <QSqlRecord>

// Fixed-width catalogue lines built field by field at their positions (from 1).
struct CampoFisso
{
    int inizio;
    QString testo;
    bool aDestra = false; // numbers: right-aligned, zero-padded
    // Read only when aDestra is set; other text is placed at its own length.
    int lunghezza = 0;
};
// Fields are written over a blank line in list order, so where two overlap the later one wins.
// Nothing is cut to a field's width.
inline QString rigaFissa(int larghezza, const QList<CampoFisso> &campi)
{
    QString r(larghezza, QLatin1Char(' '));
    for (const CampoFisso &c : campi) {
        // A number longer than lunghezza is not shortened: it runs on into the columns after it.
        const QString t = c.aDestra ? c.testo.rightJustified(c.lunghezza, QLatin1Char('0')) : c.testo;
        // Replacing as many characters as are inserted keeps the line at larghezza, unless a field
        // runs past the end, which makes the line longer.
        r.replace(c.inizio - 1, t.size(), t);
    }
    return r;
}

// A METEL 021/020 product line; prices are the digits as written (two implied decimals).
inline QString rigaMetel(const QString &marca,
                         const QString &prodotto,
                         const QString &ean,
                         const QString &descrizione,
                         const QString &base,
                         const QString &prezzo,
                         const QString &moltiplicatore,
                         const QString &famiglia = {},
                         const QString &statistico = {})
{
    // A prezzo of "12345" becomes "00000012345" in columns 109 to 119, that is 123.45. A
    // descrizione has 65 columns, 33 to 97, before base overwrites the rest.
    return rigaFissa(197,
                     {{1, marca},
                      {4, prodotto},
                      {20, ean},
                      {33, descrizione},
                      {98, base, true, 11},
                      {109, prezzo, true, 11},
                      {120, moltiplicatore, true, 6},
                      {129, QStringLiteral("PZ")},
                      {142, famiglia},
                      {160, statistico}});
}
inline QString intestazioneMetel(const QString &versione)
{
    return rigaFissa(197, {{1, QStringLiteral("LISTINO PREZZI")}, {126, versione}});
}

// The company with list "01", supplier "000007" and VAT code "022", opened as the session's too.
class CatalogoTest : public SessioneDbTest
{
protected:
    CatalogoTest()
        : SessioneDbTest(&RegistraFinestreExchange)
    {}
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that call, so it has to be
        // tested here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Suppliers and VAT codes lose only the row about to be inserted, so other rows stay; the
        // article, price, additional code and list tables are emptied whole. Each delete precedes
        // its insert, to keep an existing row from clashing with the new one.
        for (const char *sql : {"DELETE FROM \"Anagrafica Articoli\"",
                                "DELETE FROM \"Prezzi Di Listino\"",
                                "DELETE FROM \"Codici Aggiuntivi\"",
                                "DELETE FROM \"Anagrafica Listini\"",
                                "INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\") "
                                "VALUES ('01', 'Listino base')",
                                "DELETE FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" = '000007'",
                                "INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") "
                                "VALUES ('000007', 'Grossista elettrico')",
                                "DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '022'",
                                "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") "
                                "VALUES ('022', 'IVA 22%', 22)"})
            esegui(QString::fromUtf8(sql));
    }

    // ASSERT_TRUE leaves only this function, so a caller carries on with its next statement,
    // though the test is already marked as failed.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
    }

    // The file of the lines, Windows-1252 with CR LF.
    QString file(const QStringList &righe, const QString &nome = QStringLiteral("catalogo.txt"))
    {
        return fileGrezzo(TestoAnsi::unisciRighe(righe), nome);
    }
    QString fileGrezzo(const QByteArray &byte, const QString &nome = QStringLiteral("catalogo.txt"))
    {
        // The same name used twice in one folder replaces the earlier file, so pass different
        // names when a test needs two.
        const QString percorso = cartella() + QLatin1Char('/') + nome;
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Without the Text flag the bytes reach the disk unchanged, line ends included. The file
        // is closed when f goes out of scope, so it is complete by the time the caller has the
        // path.
        f.write(byte);
        return percorso;
    }

    OpzioniCatalogo opzioni(FormatoCatalogo formato, const QString &percorso, bool prova = false)
    {
        OpzioniCatalogo o;
        o.formato = formato;
        o.file = percorso;
        o.listino = QStringLiteral("01");
        o.descrizioneListino = QStringLiteral("Listino base");
        o.prova = prova;
        // A trial run never asks for prices to be overwritten; a real one does unless the test
        // changes the returned options.
        o.sovrascriviPrezzi = !prova;
        o.fornitore = QStringLiteral("000007");
        o.ragioneSociale = QStringLiteral("Grossista elettrico");
        o.codiceIva = QStringLiteral("022");
        o.descrizioneIva = QStringLiteral("IVA 22%");
        o.unitaMisura = QStringLiteral("PZ");
        o.scaglione = QStringLiteral("1");
        o.eliminaSpazi = true;
        return o;
    }

    // The rows of a statement, each row's values trimmed and joined by "|".
    QStringList leggi(const QString &sql, const QVariantList &valori = {})
    {
        QStringList r;
        Query q(db);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.qt().record().count(); ++i)
                campi << q.valore(i).toString().trimmed();
            r << campi.join(QLatin1Char('|'));
        }
        return r;
    }
    double numero(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
        // -1 stands for "no row", so a result that is really -1 looks the same.
        return q.next() ? q.valore(0).toDouble() : -1;
    }
    // Meant for comparing before and after an import; changes to "Anagrafica Listini" don't show,
    // as it is not among these tables.
    QStringList fotografia()
    {
        return fotografiaTabelle(db,
                                 {QStringLiteral("Anagrafica Articoli"),
                                  QStringLiteral("Prezzi Di Listino"),
                                  QStringLiteral("Codici Aggiuntivi")});
    }
};
