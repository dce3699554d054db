/*
 * Keeps a company's users, their passwords and their menu rights, and checks a login against them.
 * A right is a number stored for user, band and tool; where no row exists, the tool counts as
 * Abilitato. The saving methods build on one another: SalvaUtente() opens a transaction and calls
 * methods that open their own on the same database, so the code relies on transactions that nest.
 */
#include "shell/clsUtenti.h"

#include "core/LibreriaCrypto.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/ProtezioneDb.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

clsUtenti::clsUtenti(DatabaseAzienda &db)
    : m_db(db)
{}

// Runs one query for one tool; LeggiStatiVociMenu() suits callers that need many. A failed query
// gives the same answer as a missing row.
int clsUtenti::GetStatoVoceMenu(const QString &utente, const QString &banda, const QString &voce)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"stato\" FROM \"Tabella utenti autorizzazioni\" "
                                 "WHERE \"username\" = ? AND \"bandname\" = ? AND \"toolname\" = ?"),
                  {utente, banda, voce}))
        return Abilitato;
    return q.next() ? int(q.intero(QStringLiteral("stato"))) : int(Abilitato);
}

namespace {

// The database compares the names without case: so does the lookup.
QString chiaveVoce(const QString &banda, const QString &voce)
{
    // The null character keeps the two parts distinct: without it "ab" with "c" and "a" with "bc"
    // would share one key.
    return banda.toCaseFolded() + QChar(0) + voce.toCaseFolded();
}

} // namespace

int clsUtenti::StatiVoci::stato(const QString &banda, const QString &voce) const
{
    return m_perVoce.value(chiaveVoce(banda, voce), Abilitato);
}

// Reads a user's rights in a single query into a snapshot, which later changes in the table do not
// reach. If the query fails the snapshot is empty, and stato() answers Abilitato.
clsUtenti::StatiVoci clsUtenti::LeggiStatiVociMenu(const QString &utente)
{
    StatiVoci stati;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"bandname\", \"toolname\", \"stato\" FROM \"Tabella utenti autorizzazioni\" "
                                 "WHERE \"username\" = ?"),
                  {utente}))
        return stati;
    while (q.next()) {
        // Of two rows for one tool the first read answers, as the single read's first row did.
        const QString chiave = chiaveVoce(q.testo(QStringLiteral("bandname")), q.testo(QStringLiteral("toolname")));
        if (!stati.m_perVoce.contains(chiave))
            stati.m_perVoce.insert(chiave, int(q.intero(QStringLiteral("stato"))));
    }
    return stati;
}

bool clsUtenti::ExistsUtente(const QString &utente)
{
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT \"username\" FROM \"Tabella utenti\" WHERE \"username\" = ?"), {utente})
           && q.next();
}

bool clsUtenti::DeleteUtente(const QString &utente)
{
    return m_db.esegui(QStringLiteral("DELETE FROM \"Tabella utenti\" WHERE \"username\" = ?"), {utente});
}

bool clsUtenti::DeleteUtenteAutorizzazioni(const QString &utente)
{
    return m_db.esegui(QStringLiteral("DELETE FROM \"Tabella utenti autorizzazioni\" WHERE \"username\" = ?"), {utente});
}

bool clsUtenti::EliminaUtente(const QString &utente)
{
    TransazioneAzienda tr(m_db);
    // The tests run from left to right and stop at the first failure, so the commit is reached
    // when both the user row and the rights are deleted.
    if (!tr.valida() || !DeleteUtente(utente) || !DeleteUtenteAutorizzazioni(utente))
        return false;
    return tr.commit();
}

bool clsUtenti::SalvaRecordUtente(const QString &utente, const QString &password)
{
    // Computed before the transaction opens, so that the time the hash takes does not prolong it.
    const QString impronta = improntaPassword(password);
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    const bool ok
        = ExistsUtente(utente)
              ? m_db.esegui(QStringLiteral("UPDATE \"Tabella utenti\" SET \"password\" = ? WHERE \"username\" = ?"),
                            {impronta, utente})
              : m_db.esegui(QStringLiteral("INSERT INTO \"Tabella utenti\" (\"username\", \"password\") VALUES (?, ?)"),
                            {utente, impronta});
    return ok && tr.commit();
}

bool clsUtenti::SalvaRecordUtenteAutorizzazioni(const QString &utente,
                                                const QString &banda,
                                                const QString &voce,
                                                int stato)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"stato\" FROM \"Tabella utenti autorizzazioni\" "
                                 "WHERE \"username\" = ? AND \"bandname\" = ? AND \"toolname\" = ?"),
                  {utente, banda, voce}))
        return false;
    const bool esiste = q.next();
    // Ends the SELECT before the same table is written; esiste already holds its answer.
    q.qt().finish();
    const bool ok = esiste
                        ? m_db.esegui(QStringLiteral(
                                          "UPDATE \"Tabella utenti autorizzazioni\" SET \"stato\" = ? "
                                          "WHERE \"username\" = ? AND \"bandname\" = ? AND \"toolname\" = ?"),
                                      {stato, utente, banda, voce})
                        : m_db.esegui(QStringLiteral(
                                          "INSERT INTO \"Tabella utenti autorizzazioni\" "
                                          "(\"username\", \"bandname\", \"toolname\", \"stato\") VALUES (?, ?, ?, ?)"),
                                      {utente, banda, voce, stato});
    return ok && tr.commit();
}

// Replaces the rights instead of merging them: an empty list leaves the user without rows, so the
// tools read as Abilitato again. If the list names a tool twice, with 1 and then 2, the second
// entry updates the first and 2 remains.
bool clsUtenti::SostituisciAutorizzazioni(const QString &utente, const QList<Autorizzazione> &righe)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida() || !DeleteUtenteAutorizzazioni(utente))
        return false;
    for (const Autorizzazione &a : righe)
        if (!SalvaRecordUtenteAutorizzazioni(utente, a.banda, a.voce, a.stato))
            return false;
    return tr.commit();
}

// An absent option means "leave as it is": without a password the stored one stays, without a list
// the rights stay. A list that is present but empty clears them.
bool clsUtenti::SalvaUtente(const QString &utente,
                            const std::optional<QString> &password,
                            const std::optional<QList<Autorizzazione>> &autorizzazioni)
{
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    if (password) {
        if (!SalvaRecordUtente(utente, *password))
            return false;
    } else if (!ExistsUtente(utente)) {
        // A new user needs a password, so without one the user must already exist.
        return false;
    }
    if (autorizzazioni && !SostituisciAutorizzazioni(utente, *autorizzazioni))
        return false;
    return tr.commit();
}

QStringList clsUtenti::utenti()
{
    QStringList l;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"username\" FROM \"Tabella utenti\" ORDER BY \"username\""), {}))
        return l;
    while (q.next()) {
        const QString nome = q.testo(QStringLiteral("username"));
        if (!nome.isEmpty())
            l.append(nome);
    }
    return l;
}

QStringList clsUtenti::CaricaListaUtenti()
{
    // Supervisore heads the list whether or not the table has a row for it; the loop then leaves
    // out its row to avoid showing it twice.
    QStringList l{Supervisore};
    for (const QString &nome : utenti())
        if (nome != Supervisore)
            l.append(nome);
    return l;
}

clsUtenti::Accesso clsUtenti::verificaAccesso(const QString &utenteDigitato, const QString &password)
{
    Query conta(m_db);
    if (!conta.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella utenti\""), {}) || !conta.next())
        return {Esito::Errore, {}};
    if (conta.valore(0).toLongLong() == 0) {
        conta.qt().finish();
        if (!m_db.esegui(QStringLiteral("INSERT INTO \"Tabella utenti\" (\"username\", \"password\") VALUES (?, ?)"),
                         {Supervisore, improntaPassword(QString())}))
            return {Esito::Errore, {}};
        return {Esito::Accettato, Supervisore};
    }
    conta.qt().finish();

    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"username\", \"password\" FROM \"Tabella utenti\" WHERE \"username\" = ?"),
                  {utenteDigitato.trimmed()}))
        return {Esito::Errore, {}};
    if (!q.next())
        return {Esito::UtenteNonTrovato, {}};
    // The stored spelling goes back to the caller, not the typed one, which may differ in case
    // where the database ignores it.
    const QString nome = q.testo(QStringLiteral("username"));
    const QString memorizzata = q.testo(QStringLiteral("password"));
    q.qt().finish();
    if (!passwordCorrisponde(memorizzata, password))
        return {Esito::PasswordErrata, {}};
    // The typed password is at hand and proven right at this point, so a clear or outdated entry
    // can be replaced by a current hash. A failed update is logged without refusing the login, and
    // the next login tries again.
    if ((inChiaro(memorizzata) || ProtezioneDb::improntaDaAggiornare(memorizzata))
        && !m_db.esegui(QStringLiteral("UPDATE \"Tabella utenti\" SET \"password\" = ? WHERE \"username\" = ?"),
                        {improntaPassword(password), nome}))
        qWarning("Impronta della password di %s non salvata", qPrintable(nome));
    return {Esito::Accettato, nome};
}

QString clsUtenti::improntaPassword(const QString &password)
{
    return ProtezioneDb::creaImpronta(password);
}

bool clsUtenti::inChiaro(const QString &memorizzata)
{
    // The prefix alone decides, so it must agree with what ProtezioneDb::creaImpronta() writes; a
    // hash with another prefix would be compared as clear text.
    return !memorizzata.startsWith(QLatin1String("pbkdf2-sha256$"));
}

bool clsUtenti::passwordCorrisponde(const QString &memorizzata, const QString &digitata)
{
    if (!inChiaro(memorizzata))
        return ProtezioneDb::improntaCorrisponde(memorizzata, digitata);
    const QByteArray a = memorizzata.toUtf8();
    const QByteArray c = digitata.toUtf8();
    const Crypto::Funzioni *f = Crypto::funzioni();
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // buffers. They count UTF-8 bytes, not letters: "è" has two. Without the crypto functions the
    // answer is no match.
    return f && a.size() == c.size() && f->CRYPTO_memcmp(a.constData(), c.constData(), size_t(a.size())) == 0;
}

bool IsAnagraficaArticoliAbilitata(DatabaseAzienda &db, const QString &utente)
{
    const int stato = clsUtenti(db).GetStatoVoceMenu(utente,
                                                     QStringLiteral("popMagazzino"),
                                                     QStringLiteral("mnuAnagraficaArticoli"));
    // Tests for the two barring states, so a missing row or any other number leaves the articles
    // open.
    return stato != clsUtenti::Disabilitato && stato != clsUtenti::Nascosto;
}
