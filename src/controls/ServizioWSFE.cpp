/*
 * Prepares the call to an external query tool and interprets the JSON it answers with. The
 * settings supply the command and the id, rigaDiComando joins them with the answer file and the
 * code, and leggiRisposta turns the answer's bytes into a Risposta. These functions neither start
 * the process nor open the file. rigaDiComando does not check the code, so codiceValido has to be
 * asked beforehand.
 */
#include "controls/ServizioWSFE.h"

#include "core/Ambiente.h"
#include "core/ControlliCodici.h"
#include "core/Impostazioni.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>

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
    return QDir(Ambiente::cartellaTempSessione()).filePath(QStringLiteral("ResultQueryWsPA.txt"));
}

QStringList rigaDiComando(const QString &comando, const QString &file, const QString &authId, const QString &codice)
{
    // splitCommand parts the text at spaces outside double quotes, so a program path holding
    // spaces must be quoted in the setting.
    QStringList riga = QProcess::splitCommand(comando);
    // A blank command yields no parts; adding it as it stands keeps the program at index 0 and the
    // arguments in their places.
    if (riga.isEmpty())
        riga << comando;
    riga << file << QStringLiteral("WS06") << authId << codice;
    return riga;
}

bool codiceValido(const QString &codice)
{
    if (codice.size() < 6 || codice.size() > 7)
        return false;
    // isLetterOrNumber alone would let accented letters and other scripts through, hence the ASCII
    // bound. Lower case is accepted.
    for (const QChar c : codice)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

Esito leggiRisposta(const QByteArray &contenuto, Risposta &r, QString &errore)
{
    // Accented letters are kept whole: the answer is read as UTF-8, or as Latin-1 when it is not
    // valid UTF-8 (a tool writing the Windows code page).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens on assignment to the QString, so hasError tells something only after
    // this line.
    QString testo = utf8.decode(contenuto);
    if (utf8.hasError())
        testo = QString::fromLatin1(contenuto);
    if (testo.isEmpty() || testo == QLatin1String("\r\n"))
        return Esito::Vuoto;
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(testo.toUtf8(), &e);
    if (!d.isObject()) {
        // Well-formed JSON that is not an object, such as an array, has no parser error to report
        // and needs a message of its own.
        errore = e.error == QJsonParseError::NoError ? QStringLiteral("La risposta non è un oggetto JSON")
                                                     : e.errorString();
        return Esito::NonValido;
    }
    const QJsonObject o = d.object();
    // Going through QVariant also turns a numeric member into text, where QJsonValue::toString
    // would give an empty one.
    auto v = [&o](const char *nome) { return o.value(QLatin1String(nome)).toVariant().toString(); };
    auto campo = [](const QString &s) { return s.toUpper().trimmed(); };
    r.ragioneSociale = campo(v("des_ou"));
    r.provincia = campo(v("provincia"));
    r.localita = campo(v("comune"));
    r.cap = campo(v("cap"));
    r.indirizzo = campo(v("indirizzo"));
    r.telefono = campo(v("tel"));
    r.fax = campo(v("fax"));
    r.email = campo(v("mail1"));
    // The trim in `campo` removes the joining blank when either name is missing.
    r.contatto = campo(v("nome_resp") + QLatin1Char(' ') + v("cogn_resp"));
    r.codiceFiscale = campo(v("cf"));
    return Esito::Letto;
}

} // namespace ServizioWSFE
