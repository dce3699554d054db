/*
 * Reads, adds and rewrites a single component row of a bill, each change checked for cycles before
 * it is committed. A row is loaded and stamped first, then modifica() rewrites it through the
 * stamped writer; aggiungi() needs no load and runs its own transaction. Both writes use the same
 * column list and the same cycle check, which takes the lock on the bills before it reads them. A
 * cycle found is reported apart from a database error, with its path given to the caller.
 */
#include "production/ComponenteDiba.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "production/clsDistinteBasi.h"

namespace {

const QString TabellaRighe = QStringLiteral("Distinte basi");

QStringList chiaveRiga()
{
    return {QStringLiteral("Codice distinta"), QStringLiteral("Numero riga")};
}

// Shared by the insert and the update, so that both write the same columns. The bill and the row
// number are left out: they are the key, which each caller supplies itself.
QList<ScritturaMarcata::Campo> campiRiga(const ComponenteDiba::Riga &r)
{
    return {{QStringLiteral("Codice componente"), r.componente.trimmed().toUpper()},
            {QStringLiteral("Unità di Misura"), r.unita},
            {QStringLiteral("Quantità"), r.quantita},
            {QStringLiteral("Percentuale ricarico"), r.ricarico},
            {QStringLiteral("Tipo valorizzazione"), r.tipoValorizzazione},
            {QStringLiteral("Tipo scarico"), r.tipoScarico},
            {QStringLiteral("Sfrido"), r.sfrido}};
}

} // namespace

std::optional<ComponenteDiba::Riga> ComponenteDiba::carica(const QString &distinta, int numero, qint32 token)
{
    // Cleared at each load, so that nullopt with errore() false means the row is not there.
    m_errore = false;
    const QString k = distinta.trimmed().toUpper();
    Riga r;
    {
        // The query lives only in this block, so it is closed before the stamp is written on the
        // same connection.
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice componente\", \"Unità di Misura\", \"Quantità\", "
                                     "\"Percentuale ricarico\", \"Tipo valorizzazione\", \"Tipo scarico\", \"Sfrido\" "
                                     "FROM \"Distinte basi\" WHERE \"Codice distinta\" = ? AND \"Numero riga\" = ?"),
                      {k, numero})) {
            m_errore = true;
            return std::nullopt;
        }
        if (!q.next())
            return std::nullopt;
        r.distinta = k;
        r.numero = numero;
        r.componente = q.valore(0).toString();
        r.unita = q.valore(1).toString();
        r.quantita = q.valore(2).toDouble();
        r.ricarico = q.valore(3).toDouble();
        // Only a Null takes the default letter; a stored blank comes back as an empty text.
        const auto testo = [&](int i, const QString &vuoto) {
            return q.valore(i).isNull() ? vuoto : q.valore(i).toString().trimmed();
        };
        r.tipoValorizzazione = testo(4, QStringLiteral("S"));
        r.tipoScarico = testo(5, QStringLiteral("S"));
        r.sfrido = testo(6, QStringLiteral("N"));
    }
    // A row that was read but could not be stamped is not handed out: it counts as an error, not
    // as a missing row.
    if (!MarcaRecord(m_db, {TabellaRighe, chiaveRiga(), {k, numero}}, token)) {
        m_errore = true;
        return std::nullopt;
    }
    return r;
}

int ComponenteDiba::prossimoNumero(const QString &distinta)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Numero riga\") FROM \"Distinte basi\" WHERE \"Codice distinta\" = ?"),
                  {distinta.trimmed().toUpper()})
        || !q.next())
        return 1;
    // MAX over no rows is one row holding Null, which converts to 0 and gives 1. Gaps are not
    // filled: rows 1, 2 and 5 give 6.
    return int(q.valore(0).toLongLong()) + 1;
}

// True means that the check could be made, not that the bill is free of cycles: that is told by an
// empty path. It has to run inside the write's transaction, or the lock would not cover the write
// that follows.
bool ComponenteDiba::verificaCiclo(const Riga &r, QString *ciclo)
{
    // Under the hold, two editors each closing half of a cycle meet here one after the other.
    if (!clsDistinteBasi::BloccaDistinte(m_db))
        return false;
    const auto p = clsDistinteBasi::PercorsoCiclo(m_db,
                                                  r.distinta.trimmed().toUpper(),
                                                  r.componente.trimmed().toUpper());
    if (!p)
        return false;
    if (ciclo)
        *ciclo = *p;
    return true;
}

ComponenteDiba::Esito ComponenteDiba::aggiungi(Riga &r, qint32 token, QString *ciclo)
{
    QString percorso;
    const QString k = r.distinta.trimmed().toUpper();
    TransazioneAzienda tr(m_db);
    // Each return before commit() leaves the transaction uncommitted, so nothing is added on an
    // error or a cycle.
    if (!tr.valida() || !verificaCiclo(r, &percorso))
        return Esito::Errore;
    if (!percorso.isEmpty()) {
        if (ciclo)
            *ciclo = percorso;
        return Esito::Ciclo;
    }
    // The number is taken under the hold: another editor's row is already counted.
    const int numero = prossimoNumero(k);
    QVariantList valori{k, numero};
    QStringList colonne = chiaveRiga();
    for (const auto &c : campiRiga(r)) {
        colonne << c.colonna;
        valori << c.valore;
    }
    colonne << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    // The stamp values must follow the order of the two columns just added. With 2 key columns, 7
    // fields and 2 stamp columns the statement has 11 columns, and one placeholder is made per
    // value.
    valori += ValoriMarca(token);
    QStringList nomi;
    for (const auto &c : colonne)
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
    Query q(m_db);
    if (!m_db.dichiaraMarcaPropria(token, Sessione::corrente().IdPostazione)
        || !q.esegui(QStringLiteral("INSERT INTO \"Distinte basi\" (%1) VALUES (%2)")
                         .arg(nomi.join(QLatin1Char(',')), QStringList(valori.size(), QStringLiteral("?")).join(u',')),
                     valori)
        || !tr.commit())
        return Esito::Errore;
    // Set only after the commit, so a failed add leaves the caller's row with the number it had.
    r.numero = numero;
    return Esito::Salvato;
}

ComponenteDiba::Esito ComponenteDiba::modifica(const Riga &r, qint32 token, QString *ciclo)
{
    QString percorso;
    bool errore = false;
    ScritturaMarcata s(m_db, token);
    s.riga(TabellaRighe, chiaveRiga(), {r.distinta.trimmed().toUpper(), r.numero}, campiRiga(r), true);
    // A false return stops the save for two different reasons, and salva() cannot tell which:
    // `errore` and `percorso` keep the reason for the code after the switch.
    s.poi([&] {
        errore = !verificaCiclo(r, &percorso);
        return !errore && percorso.isEmpty();
    });
    switch (s.salva()) {
    case ScritturaMarcata::Esito::Salvato:
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    // Reached only when the save ended Errore. A path with no failed check means the cycle stopped
    // it; anything else is a database error.
    if (!errore && !percorso.isEmpty()) {
        if (ciclo)
            *ciclo = percorso;
        return Esito::Ciclo;
    }
    return Esito::Errore;
}
