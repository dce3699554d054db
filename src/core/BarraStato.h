#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// The status band, the hourglass, the program's regional conventions and the placement of a
// new child window, engine side (the windows helper in core/ui does the widget work).

// "Pronto" for the empty text; the text and ", attendere..." when the busy flag is -1.
QString TestoBarraStato(const QString &testo, int occupato = 0);
void MessaggioBarraStato(const QString &testo = {}, int occupato = 0);
void CursoreAttesa();
void CursoreNormale();

// The program's regional values, forced for this process only (the default QLocale and our
// formatting helpers); the system's settings are never changed, so there is nothing to
// announce.
enum class ElementoLocale {
    SeparatoreDecimali,
    SeparatoreMigliaia,
    SeparatoreDecimaliValuta,
    SeparatoreMigliaiaValuta,
    SeparatoreOre,
    FormatoOra,
    SeparatoreData,
    FormatoDataBreve,
};
void ImpostaSeparatoriInternazionali();
QString LeggiValoreLocale(ElementoLocale elemento);

// Placement of a new child window, in twips (15 to a pixel at 96 dpi).
namespace PosizioneFigliaTwips {
constexpr int Primo = 50;
constexpr int Passo = 300;
constexpr int MargineAltezza = 1650;
constexpr int MargineLarghezza = 350;
constexpr int LarghezzaPrincipaleLimite = 9870;
constexpr int LarghezzaFissa = 9670;
constexpr int AggiuntaLarghezzaContenuto = 500;
constexpr int AggiuntaAltezzaContenuto = 700;
} // namespace PosizioneFigliaTwips

// Top-left of a new child from the top-left of the children in the normal state.
QPoint PosizioneNuovaFiglia(const QList<QPoint> &figlieNormali);
// Size of a sizable child at that position inside a main area of that size.
QSize DimensioneFiglia(const QPoint &posizione, const QSize &principale);
// Width fitted to a content narrower than the window; the width unchanged otherwise.
int LarghezzaAdattata(int larghezza, const QList<int> &larghezzeContenuto);
// Height fitted to a content lower than the window (plus the first tool's height).
int AltezzaAdattata(int altezza, const QList<int> &altezzeContenuto, int altezzaPrimoStrumento);
