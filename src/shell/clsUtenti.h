#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The users of the company database and their rights on the command bar, read and written
// only through here. Passwords are kept as salted PBKDF2 fingerprints; a clear password left by
// an older database still opens once and is replaced by its fingerprint at that login.
// User, band and tool names reach SQL only as bound values.
class clsUtenti
{
public:
    static inline const QString Supervisore = QStringLiteral("Supervisore");

    enum Stato { Abilitato = 0, Disabilitato = 1, Nascosto = 2 };

    struct Autorizzazione
    {
        QString banda;
        QString voce;
        int stato = Abilitato;
    };

    enum class Esito { Accettato, PasswordErrata, UtenteNonTrovato, Errore };
    struct Accesso
    {
        Esito esito = Esito::Errore;
        QString utente; // the stored name, when accepted
    };

    explicit clsUtenti(DatabaseAzienda &db);

    // The state of a tool for a user: the stored "stato", 0 when there is no row or it is Null.
    int GetStatoVoceMenu(const QString &utente, const QString &banda, const QString &voce);
    // All of a user's stored tool states, read with one query for the login that applies them
    // all; a tool answers as GetStatoVoceMenu does (names without case, 0 when not stored).
    class StatiVoci
    {
    public:
        int stato(const QString &banda, const QString &voce) const;

    private:
        friend class clsUtenti;
        QHash<QString, int> m_perVoce;
    };
    StatiVoci LeggiStatiVociMenu(const QString &utente);
    bool ExistsUtente(const QString &utente);
    [[nodiscard]] bool DeleteUtente(const QString &utente);
    [[nodiscard]] bool DeleteUtenteAutorizzazioni(const QString &utente);
    // The user and his rights together, or neither.
    [[nodiscard]] bool EliminaUtente(const QString &utente);
    // Adds or updates the user with the fingerprint of the password.
    [[nodiscard]] bool SalvaRecordUtente(const QString &utente, const QString &password);
    [[nodiscard]] bool SalvaRecordUtenteAutorizzazioni(const QString &utente,
                                                       const QString &banda,
                                                       const QString &voce,
                                                       int stato);
    // Replaces all of a user's rows, in one transaction.
    [[nodiscard]] bool SostituisciAutorizzazioni(const QString &utente, const QList<Autorizzazione> &righe);

    // The editor's save: the user (the password only when one is given) and, when given, all of
    // his rights, in one transaction.
    [[nodiscard]] bool SalvaUtente(const QString &utente,
                                   const std::optional<QString> &password,
                                   const std::optional<QList<Autorizzazione>> &autorizzazioni);

    // The names for the login list: "Supervisore" first, then every other non-empty name.
    QStringList CaricaListaUtenti();
    // Every non-empty name in the order of the key.
    QStringList utenti();

    // The login check. The name is sought trimmed, ignoring case; an empty table gets the
    // user "Supervisore" with an empty password and accepts whatever was typed.
    Accesso verificaAccesso(const QString &utenteDigitato, const QString &password);

    static QString improntaPassword(const QString &password);
    static bool passwordCorrisponde(const QString &memorizzata, const QString &digitata);
    static bool inChiaro(const QString &memorizzata);

private:
    DatabaseAzienda &m_db;
};

// False when the user's state of "mnuAnagraficaArticoli" in "popMagazzino" is 1 or 2.
bool IsAnagraficaArticoliAbilitata(DatabaseAzienda &db, const QString &utente);
