#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class clsVelograf;
struct TestataDocumento;

// What the standard prints of the documents draw with: texts placed in millimetres on the print object, lines
// in black, and the texts they align in fixed-width columns.
class DisegnoDocumento
{
public:
    // The trimmed text padded or cut to `n` characters.
    static QString aDestra(const QString &t, int n);
    static QString aSinistra(const QString &t, int n);
    // "/" and the series; nothing for a blank series.
    static QString suffissoSerie(const QString &serie);
    // "CAP - place(PR)", or a blank in place of a missing province.
    static QString localita(const QString &cap, const QString &luogo, const QString &provincia);
    // The means of transport's number; nothing when the document names none.
    static QString flagMezzo(const TestataDocumento &t);
    // Runs `disegna` with the print object's margins at zero, then puts them back: the layout places every text
    // itself, and no margin may wrap or break it. What `disegna` returns (the pages).
    static int senzaMargini(clsVelograf &v, const std::function<int()> &disegna);

protected:
    explicit DisegnoDocumento(clsVelograf &v)
        : v(v)
    {}

    void font(const QString &nome, double dimensione, bool grassetto);
    // Nothing for an empty text, so that an empty field moves nothing.
    void testo(double x, double y, const QString &s);
    void colonne(std::initializer_list<double> xs, double y1, double y2);

    clsVelograf &v;
};
