#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Name resolution, the MX lookup of a domain and the ping of a host for the mail sender.
namespace RisoluzioneNomi {

struct RisultatoMx
{
    QString dominio;
    QString migliore;                  // empty when nothing was found
    QList<QPair<QString, int>> elenco; // (exchange, preference), by ascending preference
    QString errore;                    // one of the lookup's error texts, else empty
};

// The DNS servers ("address" or "address:port") and the workstation's domain; by default read
// once from /etc/resolv.conf. Setting them replaces what was collected.
void ImpostaServerDns(const QStringList &server, const QString &dominio);
QStringList ServerDns();
QString DominioLocale();

// The best mail exchanger of the domain (the local domain when empty), asking the first DNS
// server; no answer inside the workstation's base domain asks the parent domain. Every wait is
// bounded (5 s) and every read of the reply checked against its length.
RisultatoMx QueryMXRecord(const QString &dominio);
// The exchanges of a DNS reply to an MX question; a reply that does not parse gives none.
QList<QPair<QString, int>> LeggiRispostaMx(const QByteArray &risposta);
QByteArray DomandaMx(const QString &dominio);

bool IsIPAddress(const QString &testo);
quint32 IPToLong(const QString &testo);
QString GetIPHost();
QString GetIPAddress(const QString &nome);
QString GetHostNameByIP(const QString &indirizzo);

struct EsitoPing
{
    bool riuscito = false;
    QString indirizzo; // the address that answered
    QString tempo;     // round trip in milliseconds
    QString dimensione;
};
// One ICMP echo through the system's ping; false where the machine refuses it.
EsitoPing Ping(const QString &host);

} // namespace RisoluzioneNomi
