/*
 * Reads and writes the company's single parameter row together with four named settings, and looks
 * up the codes typed beside them. The row leaves leggi as a map of column names, stamped with the
 * window's token; scrivi takes such a map back with a token, and ScritturaMarcata uses the stamp
 * to notice a change made elsewhere in between. The settings are read on their own but written
 * inside the row's save, so both stand or fall together. The five lookups differ only in the table
 * and columns they hand to cerca.
 */
#include "shell/EditParametriAzienda.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/ScritturaChiave.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QSqlRecord>

const QString EditParametriAzienda::NomeTabella = QStringLiteral("Tabella Azienda");

namespace {

const QString StampaNoteFE = QStringLiteral("Parametri: stampa note validita FE");
const QString NoteFE = QStringLiteral("Parametri: note validita FE");
const QString DisabilitaFido = QStringLiteral("Parametri: disabilita fido documenti");
const QString CheckDateUP = QStringLiteral("Ultimi prezzi: check date before update");

QString unoZero(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

EditParametriAzienda::EditParametriAzienda(DatabaseAzienda &db)
    : m_db(db)
{}

std::optional<QVariantMap> EditParametriAzienda::leggi(qint32 token)
{
    // The table name contains a space, so it goes through the dialect's quoting before it enters
    // the SQL text.
    const QString tabella = m_db.dialetto().id(NomeTabella);
    // The table holds one row: the stamp goes on it, and the read sees the stamp it made.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return std::nullopt;
    // The empty key lists stand for the table's one row, as they do in scrivi. The stamp comes
    // before the SELECT so that the map returned carries it.
    if (!MarcaRecord(m_db, ChiaveRecord{NomeTabella, {}, {}}, token))
        return std::nullopt;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(tabella), {}))
        return std::nullopt;
    QVariantMap riga;
    if (q.next()) {
        const QSqlRecord r = q.qt().record();
        const Tabella *t = Schema::programma().tabella(NomeTabella);
        for (int i = 0; i < r.count(); ++i) {
            // A column the schema declares takes the declared spelling as its key, whatever case
            // the engine reports; one it does not know keeps the database's name and raw value.
            const Colonna *c = t ? t->colonna(r.fieldName(i)) : nullptr;
            // A date comes back as a date on either engine (SQLite keeps it as text).
            QVariant v = q.valore(i);
            if (c && c->tipo == TipoColonna::DataOra) {
                const QDateTime d = q.data(r.fieldName(i));
                // An empty or unreadable date becomes a null value instead of an invalid
                // QDateTime.
                v = d.isValid() ? QVariant(d) : QVariant();
            }
            riga.insert(c ? c->nome : r.fieldName(i), v);
        }
    }
    // After one next() the SELECT is still active, and on SQLite an active read holds its lock
    // past the commit, so the statement is ended first.
    q.qt().finish();
    if (!tr.commit())
        return std::nullopt;
    return riga;
}

EditParametriAzienda::Riferimenti EditParametriAzienda::leggiRiferimenti()
{
    Riferimenti r;
    // Just the exact text "1" reads as true, the counterpart of what unoZero writes.
    r.stampaNoteValiditaFE = LeggiRiferimentoMemo(m_db, StampaNoteFE, QStringLiteral("0")) == QStringLiteral("1");
    r.noteValiditaFE = LeggiRiferimentoMemo(m_db, NoteFE, GetNotaCopiaCortesia());
    r.disabilitaFido = LeggiRiferimentoMemo(m_db, DisabilitaFido, QStringLiteral("0")) == QStringLiteral("1");
    // This setting uses LeggiRiferimento, not the Memo variant; scrivi makes the same distinction,
    // and the two must change together.
    r.checkDateUltimiPrezzi = LeggiRiferimento(m_db, CheckDateUP, QStringLiteral("0")) == QStringLiteral("1");
    return r;
}

EditParametriAzienda::Esito EditParametriAzienda::scrivi(const QVariantMap &valori,
                                                         const Riferimenti &r,
                                                         qint32 token,
                                                         const QString &titolo)
{
    QList<ScritturaMarcata::Campo> campi;
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        campi << ScritturaMarcata::Campo{it.key(), it.value()};
    bool detto = false;
    ScritturaMarcata scrittura(m_db, token);
    // The lambda captures locals by reference, which holds because salva() runs before they go out
    // of scope. Returning false from it makes the save fail, row included.
    scrittura.riga(NomeTabella, {}, {}, campi).poi([&] {
        if (!ScriviRiferimentoMemo(m_db, StampaNoteFE, unoZero(r.stampaNoteValiditaFE))
            || !ScriviRiferimentoMemo(m_db, NoteFE, r.noteValiditaFE)
            || !ScriviRiferimentoMemo(m_db, DisabilitaFido, unoZero(r.disabilitaFido)))
            return false;
        // This one tells its own failure.
        detto = !ScriviRiferimento(m_db, CheckDateUP, unoZero(r.checkDateUltimiPrezzi));
        return !detto;
    });
    switch (scrittura.salva()) {
    case ScritturaMarcata::Esito::Salvato:
        DBIdle(m_db);
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    // Reached on Errore alone. When ScriviRiferimento has already told the user, detto is true and
    // a second message is held back.
    if (!detto) {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore(), titolo);
    }
    return Esito::Errore;
}

EditParametriAzienda::Codice EditParametriAzienda::cerca(const QString &tabella,
                                                         const QString &codice,
                                                         const QStringList &colonne)
{
    Codice c;
    const auto riga = RicercaChiave::leggi(m_db, tabella, RicercaChiave::codice(codice), colonne);
    if (!riga) {
        // No row can mean an unknown code or a failed read; the error left on the connection tells
        // the two apart.
        c.errore = m_db.ultimoErrore().presente();
        c.numeroErrore = m_db.ultimoErrore().numero;
    } else {
        c.trovato = true;
        c.descrizione = riga->VT(0);
        // The order of colonne matters: the first is the description, the second, asked for by
        // pagamento alone, the type.
        if (riga->colonne() > 1)
            c.tipo = riga->VT(1);
    }
    DBIdle(m_db);
    return c;
}

EditParametriAzienda::Codice EditParametriAzienda::causale(const QString &codice)
{
    return cerca(QStringLiteral("Causali di Magazzino"), codice, {QStringLiteral("Descrizione Causale")});
}

EditParametriAzienda::Codice EditParametriAzienda::deposito(const QString &codice)
{
    return cerca(QStringLiteral("Depositi"), codice, {QStringLiteral("descrizione")});
}

EditParametriAzienda::Codice EditParametriAzienda::pagamento(const QString &codice)
{
    return cerca(QStringLiteral("Pagamenti"),
                 codice,
                 {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Tipo Pagamento")});
}

EditParametriAzienda::Codice EditParametriAzienda::codiceIva(const QString &codice)
{
    return cerca(QStringLiteral("Codici Iva"), codice, {QStringLiteral("Descrizione Iva")});
}

EditParametriAzienda::Codice EditParametriAzienda::valuta(const QString &codice)
{
    return cerca(QStringLiteral("Valute"), codice, {QStringLiteral("Descrizione valuta")});
}
