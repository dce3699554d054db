#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class QWidget;

// What every data window offers to the shared save question: its validation of the active
// field, its required-field check and its save.
class FinestraDati
{
public:
    virtual ~FinestraDati() = default;
    virtual bool ValidateControls() = 0;
    virtual bool Verifica_campi_obbligatori() = 0;
    virtual bool Salva_Record() = 0;
    virtual QString didascalia() const = 0;
};

// The looks of a field: yellow with the focus, white when editable, the button face when not.
namespace ColoriCampo {
QColor evidenziato();
QColor normale();
QColor disattivato();
// Background of any field kind (text boxes, lists, combos and the program's own controls).
void impostaSfondo(QWidget *w, const QColor &c);
QColor sfondo(QWidget *w);
} // namespace ColoriCampo

// Our composite controls (a box inside a widget) name their kind in this property: "campo" for
// the field kinds (numeric box, date field), "etichetta" for the label box.
inline constexpr char ProprietaComposito[] = "controlloComposito";

// Kinds the helpers tell apart.
enum class GenereControllo { Campo, Azione, Albero, Altro };
GenereControllo genereControllo(const QWidget *w);
// The text box inside a field (the widget itself, a combo's editor, a composite control's box).
QLineEdit *casellaDi(QWidget *w);
// The controls of a window in their order, without the inner parts of composite controls and
// without the command bar's buttons.
QList<QWidget *> controlliForm(QWidget *finestra);
QWidget *controlloPerNome(QWidget *finestra, const QString &nome);

void ColoreControlloAttivo(QWidget *w);
void ColoreControlloInattivo(QWidget *w);
void ColoraControlliAttivi(QWidget *w);
void ColoraControlliInattivi(QWidget *w, bool svuota = false);
void SelezionaTestoControllo(QWidget *w);
void EvidenziaCampo(QWidget *w);
// Beep, "Codice inesistente.", *annulla becomes true.
void SegnalaCodiceInesistente(bool &annulla, const QString &titolo = {});
void CentraForm(QWidget *finestra);
void RinominaCampoLibero(QWidget *finestra, QLabel *etichetta);
// Whether the caller may go on after a changed record: asks "Vuoi salvare?" (Yes/No).
bool ChiediSalvataggio(bool variato, FinestraDati &finestra);
// Beep and "Cancellazione dei dati dall'archivio." / "Vuoi cancellare?" (Yes/No, No proposed):
// true when the user answers Yes.
bool ChiediCancellazione(const QString &titolo);
// Beep and "I dati sono stati modificati." / "Vuoi ripristinare?" (Yes/No, No proposed).
bool ChiediRipristino(const QString &titolo);
// Beep and "I dati sono stati modificati." / "Vuoi pulire la videata senza salvare?" (Yes/No,
// No proposed).
bool ChiediPulizia(const QString &titolo);

int ContaElementiSelezionati(QAbstractItemView *vista);
int ContaNodiSelezionati(QTreeWidget *albero);
void EspandiAlbero(QTreeWidget *albero);
void SelezionaElementoSuccessivo(QListWidget *lista, int &indice);
QStringList GetArrayDaLista(QWidget *lista);
void ScaricaFormPerNome(const QString &nomeFinestra);
QString TestoOSpazio(const QString &valore);

// Standard shortcuts and accelerator letters of the tools of a window's command bar. One key
// never means two tools of the same window: a tool that deletes never takes a shared key, and
// of the others the first in the table keeps it; the one left out takes Control+Shift with its
// letter. A tool outside the table takes Control (else Control+Shift) with the first free
// letter of its caption, its own accelerator first: every tool has a key. A tool given, by key
// or click, while a grid's cell is being edited acts on the value typed in the cell.
void ImpostaScorciatoieMenu(QToolBar *barra);
void ImpostaScorciatoieMenu(const QList<QAction *> &strumenti);
void ImpostaScorciatoiaStrumento(QAction *strumento, const QString &scorciatoia);
// A grid's cell still being edited gives its value to the grid, as leaving the cell does.
void ConfermaCellaInModifica();
// The tool's tip names its key ("Elabora (Ctrl+E)"), after the tip the tool had before any key.
void MostraTastoNelSuggerimento(QAction *strumento);
// A tool given another tip (a command made from another): the tip, then its key as above.
void ImpostaSuggerimentoStrumento(QAction *strumento, const QString &suggerimento);

// Column widths of a grid, per computer, in the settings store (twips).
void SalvaLarghezzeColonne(QTableView *griglia, const QString &nomeGriglia);
void CaricaLarghezzeColonne(QTableView *griglia, const QString &nomeGriglia);
// The grid as a semicolon-separated file the user names.
void EsportaGrigliaCSV(QTableView *griglia, QWidget *proprietario);
[[nodiscard]] bool scriviGrigliaCSV(QTableView *griglia, const QString &percorso);
