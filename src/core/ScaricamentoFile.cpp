#include "core/ScaricamentoFile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

bool ScaricaFileDaURL(const QUrl &indirizzo, const QString &fileLocale, QString *motivo, int attesaMs)
{
    const auto fallito = [motivo](const QString &m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    if (!indirizzo.isValid() || indirizzo.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0)
        return fallito(QStringLiteral("L'indirizzo %1 non è un indirizzo HTTPS.").arg(indirizzo.toDisplayString()));

    QNetworkAccessManager rete;
    QNetworkRequest richiesta(indirizzo);
    richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    richiesta.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    richiesta.setTransferTimeout(attesaMs);

    QSaveFile file(fileLocale);
    if (!file.open(QIODevice::WriteOnly))
        return fallito(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileLocale, file.errorString()));

    QNetworkReply *risposta = rete.get(richiesta);
    bool scritturaFallita = false;
    QObject::connect(risposta, &QNetworkReply::readyRead, risposta, [&] {
        if (file.write(risposta->readAll()) < 0 && !scritturaFallita) {
            scritturaFallita = true;
            risposta->abort();
        }
    });
    QEventLoop attesa;
    QObject::connect(risposta, &QNetworkReply::finished, &attesa, &QEventLoop::quit);
    if (!risposta->isFinished())
        attesa.exec();
    if (!scritturaFallita && risposta->bytesAvailable() > 0 && file.write(risposta->readAll()) < 0)
        scritturaFallita = true;

    const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString finale = risposta->url().toDisplayString();
    QString errore;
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
        file.cancelWriting();
        return fallito(errore);
    }
    if (!file.commit())
        return fallito(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileLocale, file.errorString()));
    return true;
}
