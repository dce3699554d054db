#include "controls/ServizioWSFE.h"

#include "core/Ambiente.h"
#include "core/ControlliCodici.h"
#include "core/Impostazioni.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace ServizioWSFE {

QString authId()
{
    return LeggiRiferimento(QStringLiteral("AUTH_ID WSFE"), QStringLiteral("HUDELMAK"));
}

bool impostaAuthId(const QString &id)
{
    return ScriviRiferimento(QStringLiteral("AUTH_ID WSFE"), id);
}

QString comandoTramelo()
{
    const QString c = LeggiRiferimento(QStringLiteral("Comando Tramelo SDI"));
    return c.isEmpty() ? QStringLiteral("C:\\Norvatel\\Tramelo.exe") : c;
}

QString fileRisposta()
{
    return QDir(Ambiente::cartellaProgramma()).filePath(QStringLiteral("Temp/ResultQueryWsPA.txt"));
}

QStringList rigaDiComando(const QString &comando, const QString &file, const QString &authId, const QString &codice)
{
    QStringList riga = QProcess::splitCommand(comando);
    if (riga.isEmpty())
        riga << comando;
    riga << file << QStringLiteral("WS06") << authId << codice;
    return riga;
}

Esito leggiRisposta(const QByteArray &contenuto, Risposta &r, QString &errore)
{
    const QString testo = RimuoviCaratteriNonASCII(QString::fromLatin1(contenuto));
    if (testo.isEmpty() || testo == QLatin1String("\r\n"))
        return Esito::Vuoto;
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(testo.toLatin1(), &e);
    if (!d.isObject()) {
        errore = e.error == QJsonParseError::NoError ? QStringLiteral("La risposta non è un oggetto JSON")
                                                     : e.errorString();
        return Esito::NonValido;
    }
    const QJsonObject o = d.object();
    auto v = [&o](const char *nome) { return o.value(QLatin1String(nome)).toVariant().toString(); };
    // Escaped letters (\u00ec) are dropped as the raw ones are.
    auto campo = [](const QString &s) { return RimuoviCaratteriNonASCII(s).toUpper().trimmed(); };
    r.ragioneSociale = campo(v("des_ou"));
    r.provincia = campo(v("provincia"));
    r.localita = campo(v("comune"));
    r.cap = campo(v("cap"));
    r.indirizzo = campo(v("indirizzo"));
    r.telefono = campo(v("tel"));
    r.fax = campo(v("fax"));
    r.email = campo(v("mail1"));
    r.contatto = campo(v("nome_resp") + QLatin1Char(' ') + v("cogn_resp"));
    r.codiceFiscale = campo(v("cf"));
    return Esito::Letto;
}

} // namespace ServizioWSFE
