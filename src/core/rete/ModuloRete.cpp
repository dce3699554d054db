// The network module: the only code of the program on QtNetwork, opened at its first use.
#include "core/rete/ModuloRete.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslSocket>

namespace {

// Turns the signals of one QSslSocket into calls on the listener. The lambdas hold the listener by
// reference, so it must outlive this object.
class PresaSsl final : public Rete::Presa
{
public:
    explicit PresaSsl(Rete::AscoltoPresa &a)
        : m_socket(new QSslSocket)
    {
        QSslSocket *s = m_socket.get();
        QObject::connect(s, &QSslSocket::connected, s, [&a] { a.collegata(); });
        QObject::connect(s, &QSslSocket::encrypted, s, [&a] { a.cifrata(); });
        QObject::connect(s, &QSslSocket::disconnected, s, [&a] { a.chiusa(); });
        QObject::connect(s, &QSslSocket::errorOccurred, s, [&a, s] { a.errore(s->errorString()); });
        QObject::connect(s, &QSslSocket::readyRead, s, [&a] { a.datiArrivati(); });
        QObject::connect(s, &QSslSocket::bytesWritten, s, [&a](qint64 n) { a.scritti(n); });
        QObject::connect(s, &QSslSocket::encryptedBytesWritten, s, [&a](qint64 n) { a.scrittiCifrati(n); });
        // The errors are only reported, not ignored: with no call to ignoreSslErrors the handshake
        // fails and the socket closes.
        QObject::connect(s, &QSslSocket::sslErrors, s, [&a](const QList<QSslError> &errori) {
            QStringList testi;
            for (const QSslError &e : errori)
                testi << e.errorString();
            a.certificatoRifiutato(testi);
        });
    }

    ~PresaSsl() override
    {
        // The owner is going away: the socket's last signals (a close on abort) reach no one.
        m_socket->disconnect();
        m_socket->abort();
    }

    void collega(const QString &host, quint16 porta, bool cifrata) override
    {
        // Either TLS starts as soon as the connection is made, or the connection stays plain until
        // avviaCifratura.
        if (cifrata)
            m_socket->connectToHostEncrypted(host, porta);
        else
            m_socket->connectToHost(host, porta);
    }
    // Needs a connected socket that is still plain; the listener's cifrata tells when the
    // handshake is done.
    void avviaCifratura() override { m_socket->startClientEncryption(); }
    void interrompi() override { m_socket->abort(); }
    Rete::StatoPresa stato() const override
    {
        // The connected state comes before the TLS handshake ends, so Collegata does not mean
        // encrypted. Host lookup, connecting and closing all count as InCorso.
        switch (m_socket->state()) {
        case QAbstractSocket::UnconnectedState:
            return Rete::StatoPresa::Scollegata;
        case QAbstractSocket::ConnectedState:
            return Rete::StatoPresa::Collegata;
        default:
            return Rete::StatoPresa::InCorso;
        }
    }
    qint64 disponibili() const override { return m_socket->bytesAvailable(); }
    qint64 leggi(char *dati, qint64 massimo) override { return m_socket->read(dati, massimo); }
    qint64 scrivi(const char *dati, qint64 lunghezza) override { return m_socket->write(dati, lunghezza); }
    // Under TLS these are the bytes not yet encrypted; what is encrypted but unsent shows through
    // scrittiCifrati.
    qint64 daScrivere() const override { return m_socket->bytesToWrite(); }

private:
    std::unique_ptr<QSslSocket> m_socket;
};

// Runs one GET, started by the constructor, and passes its progress to a listener that must
// outlive this object.
class ScaricamentoQt final : public Rete::Scaricamento
{
public:
    ScaricamentoQt(const QUrl &indirizzo, Rete::AscoltoScaricamento &a)
        : m_rete(new QNetworkAccessManager)
    {
        QNetworkRequest richiesta(indirizzo);
        richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        m_risposta = m_rete->get(richiesta);
        QObject::connect(m_risposta, &QNetworkReply::readyRead, m_risposta, [&a] { a.datiArrivati(); });
        QObject::connect(m_risposta, &QNetworkReply::finished, m_risposta, [&a] { a.finito(); });
    }

    ~ScaricamentoQt() override
    {
        // Before the abort, which emits finished at once and would call a listener that may be
        // half destroyed.
        m_risposta->disconnect();
        m_risposta->abort();
        // The reply may still be inside its own delivery: it goes with the event loop's next turn,
        // and the manager after it (a reply never outlives its manager's deletion).
        m_risposta->deleteLater();
        m_rete.release()->deleteLater();
    }

    // Takes out what has arrived since the last call, so successive calls give successive pieces.
    QByteArray leggiTutto() override { return m_risposta->readAll(); }
    // Means something only after finito: while the transfer runs there is no error yet either.
    bool riuscito() const override { return m_risposta->error() == QNetworkReply::NoError; }
    // On a running transfer this also leads to finito, with riuscito then false.
    void interrompi() override { m_risposta->abort(); }

private:
    std::unique_ptr<QNetworkAccessManager> m_rete;
    QNetworkReply *m_risposta = nullptr;
};

// Writes to a temporary file that replaces the target only on commit, so a failed download leaves
// an existing file as it was. The wait runs a nested event loop: the caller's other events are
// handled meanwhile.
bool scaricaFileHttps(const QUrl &indirizzo, const QString &fileLocale, QString *motivo, int attesaMs)
{
    const auto fallito = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    QNetworkAccessManager rete;
    QNetworkRequest richiesta(indirizzo);
    richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    richiesta.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Limits the time without any bytes moving, not the whole download: a slow but steady transfer
    // goes on.
    richiesta.setTransferTimeout(attesaMs);

    QSaveFile file(fileLocale);
    if (!file.open(QIODevice::WriteOnly))
        return fallito(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileLocale, file.errorString()));

    QNetworkReply *risposta = rete.get(richiesta);
    bool scritturaFallita = false;
    // Written as it comes, so a large file is not held in memory. A failed write aborts the reply,
    // whose finished signal then ends the wait.
    QObject::connect(risposta, &QNetworkReply::readyRead, risposta, [&] {
        if (file.write(risposta->readAll()) < 0 && !scritturaFallita) {
            scritturaFallita = true;
            risposta->abort();
        }
    });
    QEventLoop attesa;
    QObject::connect(risposta, &QNetworkReply::finished, &attesa, &QEventLoop::quit);
    // If the reply had already finished, quit would have come before exec and the loop would never
    // end.
    if (!risposta->isFinished())
        attesa.exec();
    // Bytes may be left that no readyRead announced.
    if (!scritturaFallita && risposta->bytesAvailable() > 0 && file.write(risposta->readAll()) < 0)
        scritturaFallita = true;

    // Stays 0 when no HTTP answer came, as with an unknown host; the last branch below then
    // reports the network error.
    const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString finale = risposta->url().toDisplayString();
    QString errore;
    // The write failure comes first because its abort also sets a network error, which would hide
    // the cause. Then the status: 404 and 204 give the server's answer, while 0 or an unfollowed
    // 302 falls to the last branch. Only 200 passes.
    if (scritturaFallita)
        errore = QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileLocale, file.errorString());
    else if (stato >= 400 || (stato > 200 && stato < 300))
        errore = QStringLiteral("Il server ha risposto %1 %2 per %3")
                     .arg(stato)
                     .arg(risposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), finale);
    else if (risposta->error() != QNetworkReply::NoError || stato != 200)
        errore = QStringLiteral("Download di %1 non riuscito: %2").arg(finale, risposta->errorString());
    delete risposta;
    if (!errore.isEmpty()) {
        // Discards the temporary file; without it a partial download could still be committed.
        file.cancelWriting();
        return fallito(errore);
    }
    if (!file.commit())
        return fallito(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileLocale, file.errorString()));
    return true;
}

// Holds no state, so one constant object serves all callers.
class ModuloQt final : public Rete::Modulo
{
public:
    std::unique_ptr<Rete::Presa> presa(Rete::AscoltoPresa &ascolto) const override
    {
        return std::make_unique<PresaSsl>(ascolto);
    }
    std::unique_ptr<Rete::Scaricamento> scarica(const QUrl &indirizzo, Rete::AscoltoScaricamento &ascolto) const override
    {
        return std::make_unique<ScaricamentoQt>(indirizzo, ascolto);
    }
    bool scaricaFile(const QUrl &indirizzo, const QString &fileLocale, QString *motivo, int attesaMs) const override
    {
        return scaricaFileHttps(indirizzo, fileLocale, motivo, attesaMs);
    }
};

} // namespace

// C linkage keeps the symbol's name equal to NomeIngresso, by which it is looked up. The caller
// does not own the returned object, a static that lives as long as the module.
extern "C" Q_DECL_EXPORT const Rete::Modulo *corvella_rete_modulo(int versione)
{
    static const ModuloQt modulo;
    return versione == Rete::VersioneModulo ? &modulo : nullptr;
}
