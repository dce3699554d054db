#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The command table of the dispatcher: what each command name opens and how. A window is
// named, never known: the dispatcher asks the window registry for it, sets the properties in
// the order given and shows it the way `modo` says.
namespace TabellaComandi {

enum class Modo {
    Nuova,           // a new instance, modeless
    Singola,         // the one instance, loaded once; nothing when already loaded
    SingolaMostrata, // the one instance, shown modeless and brought forward
    Modale,          // the one instance, shown modally
    NuovaModale,     // a new instance, shown modally
    Azione,          // no window: a small action of the main window
};

// Small actions and the steps some window commands take around the show.
enum class Speciale {
    Nessuno,
    Niente,       // opens its sub-menu only
    GenerazioneA, // document forms with a batch plan
    GenerazioneB,
    AvvisoParametri, // the warning before the company parameters
    AttesaScadenze,  // status text instead of the hourglass
    Aggiorna,        // the window's Aggiorna runs before it is shown
    DopoPulsanti,    // custom buttons and rights laid out again afterwards
    DopoEmail,       // the mail window is released when it closes
    CopiaDistinta,   // copy of a bill of materials after the modal window
    GestioneStampe,
    GestionePDF,
    GestioneXML,
    Norvatel,
    DownloadNorvatel,
    DisponiOrizzontalmente,
    DisponiVerticalmente,
    Sovrapposte,
    Sommario,
    PannelloControllo,
    PulsantePersonalizzato,
};

struct Comando
{
    QString nome;
    QString finestra;
    Modo modo = Modo::Nuova;
    bool guardato = false;
    QString testoRifiuto;
    QString titoloRifiuto;
    QList<QPair<QByteArray, QVariant>> proprieta; // in the order they are set
    QString caption;                              // window caption set after the properties
    Speciale speciale = Speciale::Nessuno;
};

const QList<Comando> &comandi();
// Exact compare, letter case included; nullptr for a name outside the table.
const Comando *trova(const QString &nome);

} // namespace TabellaComandi
