#pragma once

#include <QString>

class DatabaseAzienda;

// The mail settings of this workstation: rows of [Riferimenti standard] named after the
// workstation id, once for ordinary mail and once more (" PEC") for certified mail.
struct ParametriMailer
{
    QString server;
    QString porta = QStringLiteral("25");
    bool login = false;
    QString utente;
    QString password;
    QString nomeMittente;
    QString mailMittente;
    bool html = false;
    bool carbonCopy = false;
    QString mailCC;
    QString timeout = QStringLiteral("30");
    bool ssl = false;

    // The setting's full name: "<IdPostazione> - Server SMTP", with " PEC" for certified mail.
    static QString nome(const QString &suffisso, bool pec);
    static ParametriMailer carica(DatabaseAzienda &db, bool pec);
    [[nodiscard]] bool salva(DatabaseAzienda &db, bool pec) const;
};
