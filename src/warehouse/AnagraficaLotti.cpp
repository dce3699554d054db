/*
 * Saves lots under the key item plus lot and keeps the item's lot counter in step. An existing lot
 * goes through the base class, whose after-write hook advances the counter if asked to. A new lot
 * with a generated code goes through salvaNuovoGenerato, which advances the counter, looks for a
 * free code and inserts the row in one transaction.
 */
#include "warehouse/AnagraficaLotti.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaChiave.h"
#include "rules/LottiMagazzino.h"

namespace {

const QString TabellaLotti = QStringLiteral("Anagrafica Lotti");

// The item's counter advanced by one; its row stays held to the end of the transaction.
bool avanzaContatoreLotti(DatabaseAzienda &db, const QString &articolo, qint32 token)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Progressivo lotto\" = "
                                 "COALESCE(\"Progressivo lotto\", 0) + 1, \"hWnd\" = ?, \"ClientName\" = ? "
                                 "WHERE \"Codice Articolo\" = ?"),
                  {token, Sessione::corrente().IdPostazione, articolo}))
        return false;
    return true;
}

// The code the item's counter names as it stands: its root then the counter in nine digits.
std::optional<QString> codiceDelContatore(DatabaseAzienda &db, const QString &articolo)
{
    // With root L and counter 42 the code is L000000042. An item that is not found gives nullopt,
    // as a failed query does.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Radice lotto\", \"Progressivo lotto\" FROM \"Anagrafica Articoli\" "
                                 "WHERE \"Codice Articolo\" = ?"),
                  {articolo})
        || !q.next())
        return std::nullopt;
    return q.testo(QStringLiteral("Radice lotto"))
           + QStringLiteral("%1").arg(qint64(q.valore(1).toDouble()), 9, 10, QLatin1Char('0'));
}

// Three results: true or false for the lot's presence, nullopt when the query failed, so an error
// is not taken for a free code.
std::optional<bool> lottoGiaPresente(DatabaseAzienda &db, const QString &articolo, const QString &lotto)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT 1 FROM \"Anagrafica Lotti\" WHERE \"Codice Articolo\" = ? AND \"Lotto\" = ?"),
                  {articolo, lotto}))
        return std::nullopt;
    return q.next();
}

} // namespace

AnagraficaLotti::AnagraficaLotti(DatabaseAzienda &db)
    : AnagraficaBase(db, TabellaLotti, QStringList{QStringLiteral("Codice Articolo"), QStringLiteral("Lotto")})
{}

bool AnagraficaLotti::dopo_scrittura(const QVariantList &chiave, const QVariantMap &)
{
    if (!m_avanza)
        return true;
    // The item is the first key part, in the order given to the constructor. A false result
    // reports the failed advance to the base class.
    return IncrementaProgressivoLotto(db(), chiave.value(0).toString(), m_token);
}

QList<CampoRichiesto> AnagraficaLotti::richiesti()
{
    return {{QStringLiteral("txtCodiceArticolo"), QStringLiteral("Il codice articolo e' un campo obbligatorio.")},
            {QStringLiteral("txtLotto"), QStringLiteral("Il codice del lotto e' un campo obbligatorio.")},
            {QStringLiteral("txtDesLotto"), QStringLiteral("La descrizione del lotto e' un campo obbligatorio.")}};
}

std::optional<QString> AnagraficaLotti::salvaNuovoGenerato(const QString &lotto, const QVariantMap &valori, qint32 token)
{
    QList<ScritturaChiave::Campo> campi;
    QVariantMap convertiti;
    if (!campiDaSalvare(lotto, valori, campi, convertiti))
        return std::nullopt;
    const QString art = articolo();
    QString codice = lotto.trimmed();
    auto errore = [this]() -> std::optional<QString> {
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
        return std::nullopt;
    };
    // The counter is advanced before the first check, because that update holds the item's row
    // while codes are compared.
    TransazioneAzienda tr(db());
    if (!tr.valida() || !avanzaContatoreLotti(db(), art, token))
        return errore();
    // A bound on the codes tried: a counter that runs into that many stored codes is a fault.
    for (int giro = 0;; ++giro) {
        const auto presente = lottoGiaPresente(db(), art, codice);
        if (!presente)
            return errore();
        if (!*presente)
            break;
        // Say the counter went from 41 to 42 and the typed code is already stored. Round 0 does
        // not advance again and tries the code of 42; if that is taken too, round 1 advances to 43
        // and tries that one.
        if (giro > 0 && !avanzaContatoreLotti(db(), art, token))
            return errore();
        // The counter already counts this save: the code it names now is the one to take.
        const auto seguente = codiceDelContatore(db(), art);
        if (!seguente || giro > 1000)
            return errore();
        codice = *seguente;
    }
    // The fields were prepared with the typed lot, so the code finally chosen has to replace it
    // before the insert.
    for (auto &c : campi)
        if (c.colonna == QLatin1String("Lotto"))
            c.valore = codice;
    campi << ScritturaChiave::Campo{QStringLiteral("hWnd"), token}
          << ScritturaChiave::Campo{QStringLiteral("ClientName"), Sessione::corrente().IdPostazione};
    if (!ScritturaChiave::inserisci(db(), TabellaLotti, campi) || !tr.commit())
        return errore();
    return codice;
}
