#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QScrollArea;
class QToolBar;
class QWidget;

// Window states of the data windows: key entry (the form's "Tag" empty: only the key fields,
// the description and the navigation buttons usable) and data ("DATI": key locked, everything
// else as designed). The designed enabling is kept in each control's "Tag" ("True"/"False").
namespace StatoForm {
inline const QString Dati = QStringLiteral("DATI");
QString tag(const QWidget *w);
void impostaTag(QWidget *w, const QString &t);
} // namespace StatoForm

void SalvaAbilitazioniInTag(QWidget *finestra,
                            std::optional<int> altezzaTwips = std::nullopt,
                            std::optional<int> decimaliImporti = std::nullopt);
void ImpostaAltezzaDecimali(QWidget *finestra, int altezzaTwips, std::optional<int> decimaliImporti = std::nullopt);
void ImpostaDecimaliValuta(QWidget *finestra, int decimali = 0);
void ImpostaDecimaliPrezzo(QWidget *finestra, int decimali = 0);
void ImpostaDecimaliQuantita(QWidget *finestra, int decimali = 0);

// Key entry: the named controls (and the fixed key captions and buttons of each variant)
// usable, every other control disabled.
void StatoRicercaCodice(QWidget *finestra, const QString &nome1, const QString &nome2);
void StatoRicercaCodice2(QWidget *finestra, const QStringList &nomi);
void StatoRicercaCodice3(QWidget *finestra, const QStringList &nomi);
void StatoRicercaCodice6(QWidget *finestra, const QStringList &nomi);
// Key entry with a key field and a control array (members named name + index): the member
// with the given index is left as it is, the other members are disabled.
void StatoRicercaCodiceIndice(QWidget *finestra, const QString &chiave, const QString &matrice, int indice);
void StatoRicercaCodiceStd(QWidget *finestra);

// Data state: the key fields and captions locked, the focused field left alone, the rest by
// its saved enabling.
void StatoDati(QWidget *finestra, const QString &chiave, const QString &campoAttivo);
void StatoDati2(QWidget *finestra, const QStringList &chiavi, const QString &campoAttivo);
void StatoDati3(QWidget *finestra, const QStringList &chiavi, const QString &campoAttivo);
void StatoDati6(QWidget *finestra, const QStringList &chiavi, const QString &campoAttivo);
void RipristinaAbilitazioni(QWidget *finestra, const QString &chiave);

// Layout of the scrolling background under the command bar.
void InizializzaLayoutForm(QWidget *finestra, QScrollArea *sfondo, QToolBar *barra);
void AzzeraPosizioneSfondo(QWidget *finestra);
// Keeps the focused field in view while the user moves with the keyboard.
void GestisciScorrimento(QWidget *finestra);

int daTwips(int twips);
