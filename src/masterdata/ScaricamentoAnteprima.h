#pragma once

#include <QObject>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <memory>

class ScaricamentoRete;

// Downloads the picture of a web address for a preview, without holding up the window: into a
// temporary file of the system's temporary folder (never the program folder), given up after
// a time limit or beyond a size limit. Only http and https addresses are fetched.
class ScaricamentoAnteprima : public QObject
{
    Q_OBJECT

public:
    explicit ScaricamentoAnteprima(QObject *parent = nullptr);
    ~ScaricamentoAnteprima() override;

    int limiteMs = 15000;
    qint64 limiteByte = 20 * 1024 * 1024;

    // Starts a download; one running before is abandoned (its signal never comes).
    void scarica(const QUrl &indirizzo);
    // The file of the last completed download (valid until the next one starts).
    QString file() const { return m_file ? m_file->fileName() : QString(); }

signals:
    void completato(const QString &file);
    void fallito();

private:
    void fine(bool ok);

    QPointer<ScaricamentoRete> m_risposta;
    std::unique_ptr<QTemporaryFile> m_file;
    QTimer m_tempo;
    qint64 m_ricevuti = 0;
};
