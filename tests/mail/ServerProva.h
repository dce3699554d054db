#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QTcpSocket;

// One of the servers of server_prova.py on loopback, running for the object's lifetime.
class ServerProva
{
public:
    explicit ServerProva(const QStringList &argomenti);
    ~ServerProva();
    bool avviato() const { return m_porta > 0; }
    int porta() const { return m_porta; }
    QString errori() const { return m_errori; }

private:
    QProcess m_processo;
    int m_porta = 0;
    QString m_errori;
};

// A throw-away certificate for 127.0.0.1 and localhost, made once per run.
struct CertificatoProva
{
    QString certificato;
    QString chiave;
};
const CertificatoProva &certificatoFidato();
const CertificatoProva &certificatoEstraneo();
// The trusted one is added to the authorities of new TLS connections.
void fidatiAncheCertificatiDiProva();

// An SMTP server of our own in this process, speaking a script: each received line is looked
// up by its prefix and answered with the text given ("" stays silent, "CHIUDI" closes).
class ServerScriptato : public QObject
{
public:
    explicit ServerScriptato(QByteArray saluto, QList<QPair<QByteArray, QByteArray>> risposte);
    int porta() const { return m_server.serverPort(); }
    QList<QByteArray> ricevute() const { return m_ricevute; }

private:
    void rispondi(QTcpSocket *s, const QByteArray &riga);

    QTcpServer m_server;
    QByteArray m_saluto;
    QList<QPair<QByteArray, QByteArray>> m_risposte;
    QList<QByteArray> m_ricevute;
    bool m_inDati = false;
};

QString cartellaProveMail();
