#include "shell/AggiornamentoProgramma.h"

#include "core/Ambiente.h"
#include "core/Percorsi.h"
#include "core/clsIni.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace AggiornamentoProgramma {

namespace {

const QString IndirizzoPredefinito = QStringLiteral("https://www.corvella.it/aggiornamenti");

} // namespace

QString nomeFileSetup(const QString &cartellaProgramma)
{
    static const QStringList standard{QStringLiteral("/opt/corvella"),
                                      QStringLiteral("/usr/share/corvella"),
                                      QStringLiteral("/usr/local/share/corvella")};
    const QString c = TogliBarraFinale(QDir::cleanPath(cartellaProgramma.trimmed()));
    for (const QString &s : standard)
        if (c.compare(s, Qt::CaseInsensitive) == 0)
            return QStringLiteral("setupCorvella.exe");
    return QStringLiteral("setupCorvellaagg.exe");
}

QString indirizzoAggiornamenti()
{
    clsIni ini;
    ini.setFileName(Ambiente::cartellaProgramma() + QStringLiteral("/Corvella.ini"));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    const QString v = ini.GetValueAllowStringEmpty(QStringLiteral("IndirizzoAggiornamenti"), QString()).trimmed();
    return v.isEmpty() ? IndirizzoPredefinito : v;
}

QString fileLocale(const QString &nomeFile)
{
    QString cartella = Ambiente::cartellaProgramma() + QStringLiteral("/update");
    NormalizzaPercorso(cartella);
    return cartella + u'/' + nomeFile;
}

bool preparaDownload(QUrl *indirizzo, QString *file, QString *motivo)
{
    const QString nome = nomeFileSetup(Ambiente::cartellaProgramma());
    *file = fileLocale(nome);
    if (QFile::exists(*file) && !QFile::remove(*file)) {
        *motivo = QStringLiteral("Impossibile eliminare il file %1 scaricato in precedenza.").arg(*file);
        return false;
    }
    QString base = indirizzoAggiornamenti();
    while (base.endsWith(u'/'))
        base.chop(1);
    *indirizzo = QUrl(base + u'/' + nome);
    return true;
}

} // namespace AggiornamentoProgramma

bool ScaricaFileDaURL(const QUrl &indirizzo, const QString &fileLocale, QString *motivo)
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
    richiesta.setTransferTimeout(60000);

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
