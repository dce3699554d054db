#pragma once

#include <QList>
#include <QString>

// The auto-fill scripts of web pages: one instruction a line; "=" and "." separate the parts of
// a line, so neither a name nor a value can hold them. Words and placeholders are compared
// without regard to case.
struct IstruzioneScriptWeb
{
    enum class Tipo { Valore, Click, Submit, Attendi };
    Tipo tipo = Tipo::Submit;
    QString nome;   // the element's name (Valore, Click)
    QString valore; // Valore: the text, placeholders already replaced
    QString riga;   // the line as written, for the error message
};

// The values that stand in for "<user>", "<password>" and "<pin>".
struct VariabiliScriptWeb
{
    QString utente;
    QString password;
    QString pin;
};

// The script's instructions in order; blank lines and lines that are no instruction are left out.
QList<IstruzioneScriptWeb> AnalizzaScriptWeb(const QString &script, const VariabiliScriptWeb &variabili = {});

// The example the editor offers, and the file of the Temp folder it is written to.
QString EsempioScriptWeb();
[[nodiscard]] bool ScriviEsempioScriptWeb(QString *percorso);
