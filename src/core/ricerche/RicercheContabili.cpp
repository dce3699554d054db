/*
 * Looks up accounting and document data: descriptions of accounts and reasons, fields of document
 * headers, shipping entries, destinations, exemptions and places. The description functions share
 * one protocol for input fields: descrizione runs the query, and segnala warns, sets the caller's
 * cancel flag and runs the highlight callback when a code does not exist. Conditions are built as
 * text with bound values beside them, so each piece of condition has to be added in the same order
 * as its value. The remaining functions return empty, zero or false results without telling the
 * user.
 */
#include "core/ricerche/RicercheContabili.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DialettoSql.h"
#include "core/db/MemoriaLetture.h"
#include "core/ricerche/Lettori.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"

namespace {

const QString TitoloProgramma = QStringLiteral("Corvella");

// The validation warning of a code field.
void segnala(bool *annulla, const std::function<void()> &evidenzia, const QString &titolo)
{
    // The flag pointer decides whether the user is told: without it there is no beep and no
    // message, and only the highlight runs. The flag is set to true but not reset on success, so
    // the caller has to start it as false.
    if (annulla) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice inesistente."), titolo);
        *annulla = true;
    }
    // Runs after the message, and also without one. An empty callback is allowed, but calling it
    // untested would throw.
    if (evidenzia)
        evidenzia();
}

// "Column = value", an empty value also matching Null (the program's text criterion).
QString criterioTesto(const QString &colonna, const QString &valore, QVariantList &valori)
{
    // The empty case writes no placeholder and adds no value, which keeps the number of "?" equal
    // to the number of bound values. The column name is put in as it stands, so the caller passes
    // it already quoted.
    if (valore.isEmpty())
        return QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(colonna);
    valori << valore;
    return colonna + QStringLiteral(" = ?");
}

// The numeric twin of criterioTesto: an empty value matches 0 or Null, and a filled one is bound
// as a number, so "15" is compared as 15 and not as text.
QString criterioNumero(const QString &colonna, const QString &valore, QVariantList &valori)
{
    if (valore.isEmpty())
        return QStringLiteral("(%1 = 0 OR %1 IS NULL)").arg(colonna);
    valori << RigaLetta::numeroDaTesto(valore);
    return colonna + QStringLiteral(" = ?");
}

QString descrizione(DatabaseAzienda &db,
                    const QString &sql,
                    const QVariantList &valori,
                    const QString &tabella,
                    const QString &codice,
                    bool *annulla,
                    const std::function<void()> &evidenzia,
                    const QString &titolo)
{
    const auto r = RicercaChiave::interroga(db, sql, valori, tabella);
    if (r)
        return r->VT(0);
    // The warning needs a filled code and a query that worked. An empty code simply has no
    // description, and a failed query must not be taken for a code that does not exist.
    if (!codice.isEmpty() && !db.ultimoErrore().presente())
        segnala(annulla, evidenzia, titolo);
    return {};
}

QString campoDocumento(
    DatabaseAzienda &db, const QString &tabella, const QString &numero, const QString &serie, const QString &colonna)
{
    // The header table comes from the caller: only a declared table with these columns.
    const Tabella *t = Schema::programma().tabella(tabella);
    // Names cannot be bound as parameters, so table and columns have to be declared in the schema
    // before they are put into the statement. A missing column gives the same error as a missing
    // table, and nothing is queried.
    if (!t || !t->colonna(QStringLiteral("Numero")) || !t->colonna(QStringLiteral("Serie")) || !t->colonna(colonna)) {
        ErroreDb e;
        e.numero = ErroreDb::TabellaInesistente;
        e.descrizione = QStringLiteral("Tabella documenti non dichiarata: ") + tabella;
        db.impostaErrore(e);
        return {};
    }
    QVariantList valori;
    // The number comes first in both the condition and the values. Number "15" and series "A" give
    // "Numero" = ? AND "Serie" = ? with 15 and "A" bound in that order; an empty number looks for
    // 0 or Null.
    QString dove = criterioNumero(QStringLiteral("\"Numero\""), numero, valori);
    // Documents are stored with no series as '' (older rows may hold a blank or Null): "no
    // series" finds any of them, whichever way the caller writes it.
    if (serie.trimmed().isEmpty())
        dove += QStringLiteral(" AND (TRIM(\"Serie\") = '' OR \"Serie\" IS NULL)");
    else
        dove += QStringLiteral(" AND ") + criterioTesto(QStringLiteral("\"Serie\""), serie, valori);
    // The statement uses the table name as the schema declares it, not the text the caller passed.
    const auto r = RicercaChiave::interroga(db,
                                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                                .arg(db.dialetto().id(colonna), db.dialetto().id(t->nome), dove),
                                            valori,
                                            t->nome);
    return r ? r->VT(0) : QString();
}

// One table holds several kinds of shipping entry, so the code alone does not identify a row. The
// callers pass "M" for means of transport and "C" for transport reasons.
QString spedizione(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &colonna)
{
    const auto r = RicercaChiave::interroga(
        db,
        QStringLiteral("SELECT %1 FROM \"Spedizioni\" WHERE \"Tipo record\" = ? AND \"Codice\" = ? LIMIT 1")
            .arg(db.dialetto().id(colonna)),
        {tipo, codice},
        QStringLiteral("Spedizioni"));
    return r ? r->VT(0) : QString();
}

} // namespace

QString GetDescrizioneContropartita(DatabaseAzienda &db,
                                    const QString &codice,
                                    bool *annulla,
                                    const std::function<void()> &evidenzia)
{
    if (codice.isEmpty())
        return {};
    // A code shorter than seven characters is refused without a query, with a title asking for an
    // account. A longer one is matched whole, unlike in GetDescrizioneSottoconto.
    if (codice.size() < 7) {
        segnala(annulla, evidenzia, QStringLiteral("Inserire una contropartita"));
        return {};
    }
    QVariantList valori;
    const QString dove = criterioTesto(QStringLiteral("\"Codice sottoconto\""), codice, valori);
    return descrizione(db,
                       QStringLiteral("SELECT \"Descrizione sottoconto\" FROM \"Contropartite\" WHERE ") + dove
                           + QStringLiteral(" LIMIT 1"),
                       valori,
                       QStringLiteral("Contropartite"),
                       codice,
                       annulla,
                       evidenzia,
                       TitoloProgramma);
}

QString GetDescrizioneSottoconto(DatabaseAzienda &db,
                                 const QString &codice,
                                 bool *annulla,
                                 const std::function<void()> &evidenzia)
{
    if (codice.isEmpty())
        return {};
    // The length test also guarantees that the three pieces cut below are not empty, so none of
    // them turns into the "empty or Null" condition.
    if (codice.size() < 7) {
        segnala(annulla, evidenzia, QStringLiteral("Inserire un sottoconto"));
        return {};
    }
    QVariantList valori;
    // One statement each: the values are bound in the order the conditions are written.
    QString dove = criterioTesto(QStringLiteral("\"Gruppo\""), codice.mid(0, 2), valori);
    // The code is split by position into two, two and three characters: "1234567" seeks group
    // "12", account "34" and sub-account "567". Characters after the seventh are ignored.
    dove += QStringLiteral(" AND ") + criterioTesto(QStringLiteral("\"Conto\""), codice.mid(2, 2), valori);
    dove += QStringLiteral(" AND ") + criterioTesto(QStringLiteral("\"Sottoconto\""), codice.mid(4, 3), valori);
    return descrizione(db,
                       QStringLiteral("SELECT \"Descrizione\" FROM \"Piano Dei Conti\" WHERE ") + dove
                           + QStringLiteral(" LIMIT 1"),
                       valori,
                       QStringLiteral("Piano Dei Conti"),
                       codice,
                       annulla,
                       evidenzia,
                       TitoloProgramma);
}

QString GetDescrizioneConto(DatabaseAzienda &db, const QString &codice, bool *annulla)
{
    // The company's setting chooses the archive: 1 reads the chart of accounts by the split code,
    // another value reads the counterpart accounts by the whole code. No highlight callback is
    // passed on, so a wrong code can only warn and set the flag.
    return Sessione::corrente().azienda.ArchivioContropartite == 1 ? GetDescrizioneSottoconto(db, codice, annulla)
                                                                   : GetDescrizioneContropartita(db, codice, annulla);
}

QString GetDescrizioneCausaleContabile(DatabaseAzienda &db,
                                       const QString &codice,
                                       bool *annulla,
                                       const std::function<void()> &evidenzia)
{
    // There is no length rule here. An empty code is still queried, but descrizione does not warn
    // about it when nothing is found.
    return descrizione(
        db,
        QStringLiteral("SELECT \"DescrizioneCausale\" FROM \"Causali Contabili\" WHERE \"CodiceCausale\" = ? LIMIT 1"),
        {codice},
        QStringLiteral("Causali Contabili"),
        codice,
        annulla,
        evidenzia,
        QStringLiteral("Causale Contabile"));
}

QString GetDescrizioneCausaleCollegamento(DatabaseAzienda &db,
                                          const QString &codice,
                                          bool *annulla,
                                          const std::function<void()> &evidenzia)
{
    return descrizione(
        db,
        QStringLiteral("SELECT \"descrizione\" FROM \"Causali Contabili Collegamento\" WHERE \"Codice\" = ? LIMIT 1"),
        {codice},
        QStringLiteral("Causali Contabili Collegamento"),
        codice,
        annulla,
        evidenzia,
        QStringLiteral("Causale Contabile"));
}

QString GetCodiceClienteDocumento(DatabaseAzienda &db, const QString &t, const QString &n, const QString &s)
{
    // The table name is the caller's, so the same lookup serves different kinds of document;
    // campoDocumento refuses one without the needed columns.
    return campoDocumento(db, t, n, s, QStringLiteral("Codice Cliente"));
}
QString GetDestinazioneDocumento(DatabaseAzienda &db, const QString &t, const QString &n, const QString &s)
{
    return campoDocumento(db, t, n, s, QStringLiteral("Codice dest"));
}
QString GetCausaleMagazzinoDocumento(DatabaseAzienda &db, const QString &t, const QString &n, const QString &s)
{
    return campoDocumento(db, t, n, s, QStringLiteral("Causale Magazzino"));
}

QString GetDesDocumentoRiferimentiCausale(DatabaseAzienda &db, const QString &causale)
{
    // Once per causal in a batch: each generated invoice names several documents of a causal.
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Tutte,
                                    QStringLiteral("DesRiferimenti\x01") + causale,
                                    [&] {
                                        return Lettore::VT(db,
                                                           QStringLiteral("Causali di Magazzino"),
                                                           {causale},
                                                           QStringLiteral("Des Documento Riferimenti"));
                                    });
}

bool IsCausaleMovimentaOrdinatoImpegnato(DatabaseAzienda &db, const QString &causale)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Causali di Magazzino"),
                                        {causale},
                                        {QStringLiteral("Qta Impegnato"),
                                         QStringLiteral("Valore Impegnato"),
                                         QStringLiteral("Qta  Ordinato"),
                                         QStringLiteral("Valore Ordinato")});
    if (!r)
        return false;
    // A Null operator is a blank one: it must not hide the others (a reason that moves the
    // ordered quantity would otherwise look like one that moves nothing).
    QString insieme;
    // Joining the four operators makes one test enough: blank, blank, "+" and blank give a text
    // that is not empty after trimming, so the reason moves something. Four blanks give false, as
    // does a missing reason.
    for (int i = 0; i < 4; ++i)
        insieme += r->VT(i);
    return !insieme.trimmed().isEmpty();
}

int GetMezzoTrasporto(DatabaseAzienda &db, const QString &codice)
{
    // The stored text is converted to a number and the cast drops any decimals.
    return int(
        RigaLetta::numeroDaTesto(spedizione(db, QStringLiteral("M"), codice, QStringLiteral("Mezzo di trasporto"))));
}

QString GetDescrizioneMezzoTrasporto(DatabaseAzienda &db, const QString &codice)
{
    return spedizione(db, QStringLiteral("M"), codice, QStringLiteral("Descrizione"));
}
QString GetDescrizioneCausaleTrasporto(DatabaseAzienda &db, const QString &codice)
{
    return spedizione(db, QStringLiteral("C"), codice, QStringLiteral("Descrizione"));
}

QString GetPrimaDestinazione(DatabaseAzienda &db,
                             const QString &tipoCliFor,
                             const QString &codice,
                             const QString &tipoRecord)
{
    // The ordering makes the single row returned the lowest destination code in the column's own
    // order. Without it, which destination comes first would be up to the database.
    const auto r = RicercaChiave::interroga(db,
                                            QStringLiteral(
                                                "SELECT \"Codice destinazione\" FROM \"Destinazioni\" WHERE \"Tipo "
                                                "clifor\" = ? AND \"Codice anagrafico\" = ? "
                                                "AND \"Tipo record\" = ? ORDER BY \"Codice destinazione\" LIMIT 1"),
                                            {tipoCliFor, codice, tipoRecord},
                                            QStringLiteral("Destinazioni"));
    return r ? r->VT(0) : QString();
}

bool GetDatiEsenzioneCliente(
    DatabaseAzienda &db, const QString &codice, QString &codiceIva, QString &numero, QString &data, QString &protocollo)
{
    // Cleared before the lookup, so a false result leaves these three outs empty instead of
    // holding the data of an earlier customer.
    numero.clear();
    data.clear();
    protocollo.clear();
    const auto r = RicercaChiave::interroga(
        db,
        QStringLiteral(
            "SELECT \"Numero Esenzione\", \"Data Esenzione\", \"Protocollo Esenzione\" FROM \"Anagrafica Clienti\" "
            "WHERE \"Codice Cliente\" = ? LIMIT 1"),
        {codice},
        QStringLiteral("Anagrafica Clienti"));
    // The customer is tested first, and IsIvaArticolo8 runs only when the row exists. That call
    // also rewrites codiceIva in its formatted form, so the caller's code changes only for a
    // customer that was found: "8" comes back as "008".
    if (!r || !IsIvaArticolo8(db, codiceIva))
        return false;
    numero = r->T(0);
    data = r->T(1);
    protocollo = r->T(2);
    return true;
}

QString GetCodiceIvaCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice)
{
    // The lenient rule gives a table for whatever type is passed, so the name is not empty here.
    // The VAT code is returned as read, without being put through FormattaCodiceIva.
    return Lettore::T(db, TabellaCliFor(db, tipo, RegolaCliFor::Permissiva), {codice}, QStringLiteral("Codice IVA"));
}

void GetLocalitaDaID(DatabaseAzienda &db, qint64 id, QString &localita, QString &provincia, QString &cap)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Localita"),
                                        {id},
                                        {QStringLiteral("Localita"),
                                         QStringLiteral("Provincia"),
                                         QStringLiteral("Cap")});
    // The outs are overwritten in both cases. Since nothing is returned, an unknown id looks the
    // same as a row whose three fields are empty.
    localita = r ? r->VT(0) : QString();
    provincia = r ? r->VT(1) : QString();
    cap = r ? r->VT(2) : QString();
}
