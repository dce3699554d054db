/*
 * Lists the headers of one document table and corrects single documents with direct updates.
 * Methods that take a table name put it in the statement's text, and do so only after checking
 * that it is a header table; numbers, series and codes are bound as values. A renumbering or a
 * change of causal updates the header first and the stock ledger rows second, within one
 * transaction whose commit is the last step, so every early return leaves before anything is
 * confirmed. Series go through SerieDocumento before they are compared or written.
 */
#include "documents/ManipolazioneDocumenti.h"

#include "core/Formattazione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/SerieDocumenti.h"

#include <QDebug>

#include <cmath>

namespace {

// The header's key, bound: the number, and the series in any of its stored forms.
QString condizioneTestata(const QString &serie)
{
    // Sets the bind order the callers rely on: the number first, then the series as one value. A
    // change here must be followed in every list of values below.
    return QStringLiteral("\"Numero\" = ? AND ") + CondizioneSerie(QStringLiteral("\"Serie\""), serie);
}

// Takes a third value after number and series, the document's letter. The ledger holds rows of
// several document types, so invoice 12 and order 12 of the same series are told apart by the
// letter alone.
QString condizioneMovimenti(const QString &serie)
{
    return condizioneTestata(serie) + QStringLiteral(" AND \"Tipo documento\" = ?");
}

} // namespace

ManipolazioneDocumenti::ManipolazioneDocumenti(DatabaseAzienda &db)
    : m_db(db)
{}

const QStringList &ManipolazioneDocumenti::tabelle()
{
    static const QStringList t = {QStringLiteral("Fatture"),
                                  QStringLiteral("Documenti di trasporto"),
                                  QStringLiteral("Ordini a Fornitori"),
                                  QStringLiteral("Impegni da Clienti"),
                                  QStringLiteral("Preventivi")};
    return t;
}

// Works backwards: tries each letter and compares the table it stands for with the one asked,
// ignoring case and outer spaces. An unknown table gives an empty string.
QString ManipolazioneDocumenti::lettera(const QString &tabella)
{
    for (const char *l : {"F", "D", "O", "I", "P"})
        if (TabellaTestateDaLettera(QLatin1String(l)).compare(tabella.trimmed(), Qt::CaseInsensitive) == 0)
            return QLatin1String(l);
    return {};
}

std::optional<QList<DocumentoManipolazione>> ManipolazioneDocumenti::documenti(const QString &tabella)
{
    // An unknown table answers nullopt like a failed read, while a table with no documents gives
    // an empty list.
    if (!IsTabellaTestateDocumenti(tabella))
        return std::nullopt;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"data\", \"Codice Cliente\", \"Ragione Sociale\", "
                                 "\"Stampata\", \"Elaborata\", \"Causale Magazzino\" FROM \"%1\" ORDER BY \"Numero\", "
                                 "\"Serie\"")
                      .arg(tabella),
                  {}))
        return std::nullopt;
    QList<DocumentoManipolazione> l;
    while (q.next()) {
        DocumentoManipolazione d;
        // The number is handled as a floating value in the database, hence the rounding here and
        // the double in the bound values below.
        d.numero = std::llround(q.valore(0).toDouble());
        d.serie = q.valore(1).toString().trimmed();
        d.data = DialettoSql::dataDaDb(q.valore(2)).date();
        d.codiceCliente = q.valore(3).toString().trimmed();
        d.ragioneSociale = q.valore(4).toString().trimmed();
        // Both 1 and -1 count as set, but 2 does not; the next flag is looser and takes any value
        // other than zero.
        d.stampata = std::fabs(q.valore(5).toDouble()) == 1;
        d.elaborata = q.valore(6).toLongLong() != 0;
        d.causale = q.valore(7).toString().trimmed();
        l << d;
    }
    return l;
}

QString ManipolazioneDocumenti::intestazione()
{
    return QStringLiteral("Numero         Data       Controparte                    Gener.Scad.  Contabil. Cau.");
}

// The number is padded to 6 but never cut, so one of seven digits pushes the rest of the line to
// the right. The series is both padded and cut: "ABCDEFGH" becomes "ABCDEF". An invalid date
// leaves ten blanks, which keeps the later columns in place.
QString ManipolazioneDocumenti::rigaLista(const DocumentoManipolazione &d)
{
    const QString controparte = (d.codiceCliente + QLatin1Char(' ') + d.ragioneSociale).left(40);
    return QString::number(d.numero).rightJustified(6) + QLatin1Char(' ')
           + d.serie.leftJustified(6, QLatin1Char(' '), true) + QLatin1Char(' ')
           + (d.data.isValid() ? TestoData(d.data) : QString()).leftJustified(10) + QLatin1Char(' ')
           + controparte.leftJustified(40) + QLatin1Char(' ')
           + QString(d.stampata ? QStringLiteral("1") : QStringLiteral("0")).leftJustified(10) + QLatin1Char(' ')
           + (d.elaborata ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(' ') + d.causale.left(3);
}

bool ManipolazioneDocumenti::esisteDocumento(const QString &tabella, qint64 numero, const QString &serie)
{
    if (!IsTabellaTestateDocumenti(tabella))
        return false;
    const QString s = SerieDocumento(serie);
    Query q(m_db);
    // False stands for a failed read as well as for a document that is not there.
    return q.esegui(QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2").arg(tabella, condizioneTestata(s)),
                    {double(numero), s})
           && q.next();
}

ManipolazioneDocumenti::Esito ManipolazioneDocumenti::cambiaNumero(
    const QString &tabella, qint64 numero, const QString &serie, qint64 nuovoNumero, const QString &nuovaSerie)
{
    if (!IsTabellaTestateDocumenti(tabella))
        return Esito::Errore;
    const QString s = SerieDocumento(serie);
    const QString nuova = SerieDocumento(nuovaSerie);
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return Esito::Errore;
    Query c(m_db);
    // Looks for the new key without leaving out the document being changed, so asking for the
    // number and series it already has gives Esistente.
    if (!c.esegui(QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2").arg(tabella, condizioneTestata(nuova)),
                  {double(nuovoNumero), nuova}))
        return Esito::Errore;
    if (c.next())
        return Esito::Esistente;
    Query t(m_db);
    // The new values come first because the SET placeholders precede those of the condition.
    // Moving invoice 12 to 15 binds 15, the new series, 12, the old series.
    if (!t.esegui(QStringLiteral("UPDATE \"%1\" SET \"Numero\" = ?, \"Serie\" = ? WHERE %2")
                      .arg(tabella, condizioneTestata(s)),
                  {double(nuovoNumero), nuova, double(numero), s}))
        return Esito::Errore;
    Query m(m_db);
    // The ledger rows still carry the old key at this point, so they are found by the old number
    // and series plus the table's letter.
    if (!m.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero\" = ?, \"Serie\" = ? WHERE %1")
                      .arg(condizioneMovimenti(s)),
                  {double(nuovoNumero), nuova, double(numero), s, lettera(tabella)}))
        return Esito::Errore;
    return tr.commit() ? Esito::Fatto : Esito::Errore;
}

bool ManipolazioneDocumenti::cambiaCausale(const QString &tabella,
                                           qint64 numero,
                                           const QString &serie,
                                           const QString &causale)
{
    if (!IsTabellaTestateDocumenti(tabella))
        return false;
    const QString s = SerieDocumento(serie);
    const QString codice = causale.trimmed();
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    // The description's reader answers empty text on a failure: a failed read must not be written.
    const quint64 fallite = IstruzioniFallite();
    const QString descrizione = GetDescrizioneCausale(m_db, codice);
    // Compares the count of failed statements before and after the read. A causal that has no
    // description, read without a failure, still goes on and is written with empty text.
    if (IstruzioniFallite() != fallite)
        return false;
    Query t(m_db);
    if (!t.esegui(QStringLiteral("UPDATE \"%1\" SET \"Causale Magazzino\" = ?, \"Descrizione Causale\" = ? WHERE %2")
                      .arg(tabella, condizioneTestata(s)),
                  {codice, descrizione, double(numero), s}))
        return false;
    // The ledger rows keep their own copy of the causal and its description, so they are updated
    // with the same two values as the header.
    Query m(m_db);
    if (!m.esegui(QStringLiteral(
                      "UPDATE \"Movimenti Magazzino\" SET \"Causale Magazzino\" = ?, \"Descrizione Causale\" "
                      "= ? WHERE %1")
                      .arg(condizioneMovimenti(s)),
                  {codice, descrizione, double(numero), s, lettera(tabella)}))
        return false;
    return tr.commit();
}

// The column name goes into the statement's text; the two methods below are the ones that pass it,
// each with a fixed name. The table is fixed too, so this works on invoices only.
bool ManipolazioneDocumenti::impostaFlag(const QString &colonna, qint64 numero, const QString &serie, bool valore)
{
    const QString s = SerieDocumento(serie);
    TransazioneAzienda tr(m_db);
    Query q(m_db);
    // The chain stops at the first failure, so the commit is reached only with a valid transaction
    // and a successful update.
    return tr.valida()
           && q.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"%1\" = ? WHERE %2").arg(colonna, condizioneTestata(s)),
                       {valore ? 1 : 0, double(numero), s})
           && tr.commit();
}

bool ManipolazioneDocumenti::impostaStampata(qint64 numero, const QString &serie, bool valore)
{
    return impostaFlag(QStringLiteral("Stampata"), numero, serie, valore);
}

bool ManipolazioneDocumenti::impostaElaborata(qint64 numero, const QString &serie, bool valore)
{
    return impostaFlag(QStringLiteral("Elaborata"), numero, serie, valore);
}
