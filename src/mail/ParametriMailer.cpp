/*
 * Loads and stores the mail settings as text rows, one per setting. Ordinary and certified mail
 * use the same suffixes and differ only by the ending that nome adds, which both directions go
 * through. The suffixes in carica and salva must therefore stay identical, or a saved value would
 * not be found again.
 */
#include "mail/ParametriMailer.h"

#include "core/Formattazione.h"
#include "core/Impostazioni.h"

namespace {

// The flag counts as set only when the stored text converts to exactly 1; "0" is passed as the
// default.
bool acceso(DatabaseAzienda &db, const QString &suffisso, bool pec)
{
    return NumNullToZero(LeggiRiferimento(db, ParametriMailer::nome(suffisso, pec), QStringLiteral("0"))) == 1;
}

QString uno(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString ParametriMailer::nome(const QString &suffisso, bool pec)
{
    return NomeRiferimentoPostazione(pec ? suffisso + QStringLiteral(" PEC") : suffisso);
}

ParametriMailer ParametriMailer::carica(DatabaseAzienda &db, bool pec)
{
    ParametriMailer p;
    auto testo = [&](const char *suffisso, const QString &predefinito = {}) {
        return LeggiRiferimento(db, nome(QString::fromUtf8(suffisso), pec), predefinito);
    };
    p.server = testo("Server SMTP");
    p.porta = testo("Porta SMTP", QStringLiteral("25"));
    p.login = acceso(db, QStringLiteral("Login SMTP"), pec);
    p.utente = testo("Username SMTP");
    p.password = testo("Password SMTP");
    p.nomeMittente = testo("Nome mittente");
    p.mailMittente = testo("Mail mittente");
    p.html = acceso(db, QStringLiteral("Testo HTML"), pec);
    p.carbonCopy = acceso(db, QStringLiteral("Carbon Copy"), pec);
    p.mailCC = testo("Mail Carbon Copy");
    p.timeout = testo("Timeout", QStringLiteral("30"));
    p.ssl = acceso(db, QStringLiteral("Crittografia SSL"), pec);
    return p;
}

bool ParametriMailer::salva(DatabaseAzienda &db, bool pec) const
{
    // Server, port and credentials are trimmed, while the sender, copy and timeout texts are
    // written as they stand.
    const QList<QPair<const char *, QString>> righe{
        {"Server SMTP", server.trimmed()},
        {"Porta SMTP", porta.trimmed()},
        {"Login SMTP", uno(login)},
        {"Username SMTP", utente.trimmed()},
        {"Password SMTP", password.trimmed()},
        {"Nome mittente", nomeMittente},
        {"Mail mittente", mailMittente},
        {"Testo HTML", uno(html)},
        {"Carbon Copy", uno(carbonCopy)},
        {"Mail Carbon Copy", mailCC},
        {"Timeout", timeout},
        {"Crittografia SSL", uno(ssl)},
    };
    bool ok = true;
    // The write stands left of && so that one failed row does not keep the rest from being
    // written; ok stays false after a failure.
    for (const auto &[suffisso, valore] : righe)
        ok = ScriviRiferimento(db, nome(QString::fromUtf8(suffisso), pec), valore) && ok;
    return ok;
}
