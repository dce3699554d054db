#pragma once

#include <QList>
#include <QString>

// The main window's command bar as one declarative table: bands in the bar's order, tools in
// each band's order. The window builds its menus and toolbars from it, the rights editor lists
// it, and the rights are stored per band name and tool name.
namespace BarraComandi {

enum class TipoBanda { Toolbar, Menu, BarraMenu, Stato };
enum class TipoVoce { Pulsante, SottoMenu, Etichetta, ListaFinestre };

struct Voce
{
    QString nome;        // "mnuFatture"
    QString caption;     // "Fatture immediate"
    QString descrizione; // toolbar buttons: the longer text of the tooltip
    QString icona;       // icon-theme name
    QString scorciatoia; // key sequence, QKeySequence's text form
    QString sottomenu;   // TipoVoce::SottoMenu: the band it opens
    TipoVoce tipo = TipoVoce::Pulsante;
    bool inizioGruppo = false; // a separator stands before it
};

struct Banda
{
    QString nome;    // "popVendite"
    QString caption; // "Vendite"
    TipoBanda tipo = TipoBanda::Menu;
    QList<Voce> voci;
};

const QList<Banda> &bande();
const Banda *banda(const QString &nome);
// The icon given to a tool name in any band, for menus that show the same command.
QString iconaDi(const QString &nomeVoce);

// The rights pass over the status band (the command bar's band type 3) and, on the bar, over
// the ten custom buttons, whose state follows their command. Separators (tool type 5) are not
// tools here. The editor lists the custom buttons like any other tool.
bool bandaSenzaDiritti(const Banda &b);
bool pulsantePersonalizzato(const QString &nomeVoce);

} // namespace BarraComandi
