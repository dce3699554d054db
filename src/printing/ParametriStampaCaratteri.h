#pragma once

#include <QString>

// The user's choices for the plain text reports: font, size, bold, italic and lines per page,
// kept as text in the user's settings (group "Parametri Stampa"), sizes with a decimal comma.
struct ParametriStampaCaratteri
{
    QString FontName = QStringLiteral("Courier New");
    QString FontSize = QStringLiteral("7");
    bool FontBold = false;
    bool FontItalic = false;
    QString RighePagina = QStringLiteral("110");

    static ParametriStampaCaratteri carica();
    // Writes the five settings: the size and the lines as numbers in text form ("7,5").
    void salva() const;

    static ParametriStampaCaratteri caratteriPiccoli();
    static ParametriStampaCaratteri caratteriGrandi();

    // What a field keeps on leaving: a size not numeric or below 6 becomes "6", lines per page
    // not numeric or below 7 become "7"; there is no upper limit.
    static QString dimensioneCorretta(const QString &testo);
    static QString righeCorrette(const QString &testo);
    // A number as the settings keep it: no thousands separator, a decimal comma.
    static QString testoNumero(double v);
};
