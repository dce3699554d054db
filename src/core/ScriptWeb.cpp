/*
 * Turns an auto-fill script into a list of instructions for the caller to carry out, and supplies
 * a sample script. Each line is cut at every "=" and ".", and its first two parts decide the kind.
 * Placeholders are replaced during the reading, so the returned values can hold the real password.
 */
#include "core/ScriptWeb.h"

#include "core/Ambiente.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"

#include <QRegularExpression>

QList<IstruzioneScriptWeb> AnalizzaScriptWeb(const QString &script, const VariabiliScriptWeb &variabili)
{
    static const QRegularExpression separatori(QStringLiteral("[=.]"));
    QList<IstruzioneScriptWeb> r;
    // Only CR LF ends a line; text with lone LFs is read as one line.
    for (const QString &riga : script.split(QStringLiteral("\r\n"))) {
        if (riga.trimmed().isEmpty())
            continue;
        const QStringList parti = riga.split(separatori);
        // A part that is not there reads as empty, so short lines can be compared without a size
        // test.
        const auto parte = [&](int i) { return i < parti.size() ? parti.at(i).trimmed() : QString(); };
        IstruzioneScriptWeb is;
        is.riga = riga;
        if (parte(0).compare(QStringLiteral("submit"), Qt::CaseInsensitive) == 0) {
            is.tipo = IstruzioneScriptWeb::Tipo::Submit;
        } else if (parte(0).compare(QStringLiteral("sleep"), Qt::CaseInsensitive) == 0) {
            is.tipo = IstruzioneScriptWeb::Tipo::Attendi;
        } else if (parte(1).compare(QStringLiteral("click"), Qt::CaseInsensitive) == 0) {
            is.tipo = IstruzioneScriptWeb::Tipo::Click;
            is.nome = parte(0);
        } else if (parte(1).compare(QStringLiteral("value"), Qt::CaseInsensitive) == 0 && parti.size() >= 3) {
            is.tipo = IstruzioneScriptWeb::Tipo::Valore;
            is.nome = parte(0);
            // Not trimmed, so spaces in a value are kept and " <user>" is no placeholder. Further
            // parts are lost: "a.value=1.5" gives "1".
            const QString v = parti.at(2);
            if (v.compare(QStringLiteral("<user>"), Qt::CaseInsensitive) == 0)
                is.valore = variabili.utente;
            else if (v.compare(QStringLiteral("<password>"), Qt::CaseInsensitive) == 0)
                is.valore = variabili.password;
            else if (v.compare(QStringLiteral("<pin>"), Qt::CaseInsensitive) == 0)
                is.valore = variabili.pin;
            else
                is.valore = v;
        } else {
            continue;
        }
        r.append(is);
    }
    return r;
}

QString EsempioScriptWeb()
{
    return QStringLiteral("nome_utente.value=<User>\r\npassw.value=<Password>\r\nshow.click\r\n");
}

// `percorso` must not be null; it receives the path even when the writing fails.
bool ScriviEsempioScriptWeb(QString *percorso)
{
    QString temp = Ambiente::cartellaTempSessione();
    NormalizzaPercorso(temp);
    *percorso = temp + QStringLiteral("/esempio di script compilazione automatica.txt");
    return ScriviFileAtomico(*percorso, TestoAnsi::codifica(EsempioScriptWeb()));
}
