#pragma once

#include "core/rete/ModuloRete.h"

#include <QIODevice>
#include <QObject>

// The program's network calls go through the network module, opened at the first of them (see
// core/rete/ModuloRete.h). When it cannot be opened, each call fails with the loader's message.
namespace Rete {

// The program's module (beside the program, else the build's own); nullptr, with the message
// in `motivo`, when it is missing. Opened once.
const Modulo *modulo(QString *motivo = nullptr);
// The module of the file given, opened now.
const Modulo *caricaModulo(const QString &file, QString *motivo = nullptr);

} // namespace Rete

// A TCP connection, plain or TLS, read and written as a device. A missing module shows as an
// error at the connection.
class PresaRete : public QIODevice, private Rete::AscoltoPresa
{
    Q_OBJECT

public:
    explicit PresaRete(QObject *parent = nullptr);
    ~PresaRete() override;

    void connectToHost(const QString &host, quint16 porta);
    void connectToHostEncrypted(const QString &host, quint16 porta);
    void startClientEncryption();
    void abort();
    Rete::StatoPresa stato() const;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;

signals:
    void connected();
    void encrypted();
    void disconnected();
    void errorOccurred();
    void sslErrors(const QStringList &errori);
    void encryptedBytesWritten(qint64 byte);

protected:
    qint64 readData(char *dati, qint64 massimo) override;
    qint64 writeData(const char *dati, qint64 lunghezza) override;

private:
    void collega(const QString &host, quint16 porta, bool cifrata);

    void collegata() override { emit connected(); }
    void cifrata() override { emit encrypted(); }
    void chiusa() override { emit disconnected(); }
    void errore(const QString &testo) override;
    void certificatoRifiutato(const QStringList &errori) override { emit sslErrors(errori); }
    void datiArrivati() override { emit readyRead(); }
    void scritti(qint64 byte) override { emit bytesWritten(byte); }
    void scrittiCifrati(qint64 byte) override { emit encryptedBytesWritten(byte); }

    std::unique_ptr<Rete::Presa> m_presa;
};

// One GET under way, started at construction. `finito` always comes, from the event loop, also
// when the module is missing.
class ScaricamentoRete : public QObject, private Rete::AscoltoScaricamento
{
    Q_OBJECT

public:
    explicit ScaricamentoRete(const QUrl &indirizzo, QObject *parent = nullptr);
    ~ScaricamentoRete() override;

    QByteArray readAll();
    bool riuscito() const;
    void abort();

signals:
    void readyRead();
    void finished();

private:
    void datiArrivati() override { emit readyRead(); }
    void finito() override { emit finished(); }

    std::unique_ptr<Rete::Scaricamento> m_scaricamento;
};
