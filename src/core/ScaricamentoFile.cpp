/*
 * Accepts only a valid address whose scheme is https, in any letter case, before the network
 * module is opened, then leaves the transfer to it; refusals made here report their reason through
 * one lambda.
 */
#include "core/ScaricamentoFile.h"

#include "core/Rete.h"

bool ScaricaFileDaURL(const QUrl &indirizzo, const QString &fileLocale, QString *motivo, int attesaMs)
{
    const auto fallito = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    if (!indirizzo.isValid() || indirizzo.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0)
        return fallito(QStringLiteral("L'indirizzo %1 non è un indirizzo HTTPS.").arg(indirizzo.toDisplayString()));
    QString mancante;
    const Rete::Modulo *rete = Rete::modulo(&mancante);
    if (!rete)
        return fallito(mancante);
    return rete->scaricaFile(indirizzo, fileLocale, motivo, attesaMs);
}
