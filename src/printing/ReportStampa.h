#pragma once

#include "printing/LayoutReport.h"
#include "printing/ParametriReport.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatabaseAzienda;
class QObject;
class clsVelograf;

// The rows a report runs on.
struct RigheReport
{
    QStringList colonne;
    QList<QVariantList> righe;
    // Columns read from currency columns: their values are amounts (the stored ten-thousandths
    // divided out) and print with two decimals.
    QSet<int> valute;
    int indice(const QString &colonna) const; // without regard to case; -1 when missing
};

// A report print with a stored layout, on a print object whose destination is chosen:
//   ReportStampa r(v); r.ConnectReportToDB(db, sql); r.SetTestoParametro(...); r.ShowReport(w);
// The layout's statement runs on a read-only connection of its own: a statement that tries
// to write is refused by the database and changes nothing.
class ReportStampa
{
public:
    explicit ReportStampa(clsVelograf &stampa);

    // Loads the layout named by the print object's nomeReport (the company's copy in its
    // "ReportPersonalizzati" folder first), asks the parameters when the layout has a
    // parameter file, and takes sqlstm (when not empty) as the record source. False when the
    // layout is missing or unreadable or the user cancelled the parameters: nothing is printed.
    bool ConnectReportToDB(DatabaseAzienda &db, QString &sqlstm);

    // Values bound to the "?" of the statement given to ConnectReportToDB.
    void ImpostaValori(const QVariantList &valori) { m_istruzione.valori = valori; }
    void SetTestoParametro(const QString &nome, const QString &testo) { m_layout.SetTestoParametro(nome, testo); }
    void SetOutputFormatCampo(const QString &nome, const QString &formato)
    {
        m_layout.SetOutputFormatCampo(nome, formato);
    }
    void SetFieldNameCampo(const QString &nome, const QString &campoDb) { m_layout.SetFieldNameCampo(nome, campoDb); }
    void NascondiControllo(const QString &nome) { m_layout.NascondiControllo(nome); }
    void SetCaptionLabel(const QString &nome, const QString &testo) { m_layout.SetCaptionLabel(nome, testo); }
    void SetScriptToSection(const QString &sezione, const QString &script)
    {
        m_layout.SetScriptToSection(sezione, script);
    }
    void AttivaPageBreakDopoSezione(const QString &sezione) { m_layout.AttivaPageBreakDopoSezione(sezione); }

    // Runs the report and delivers it to the print object's destination. False when the
    // statement failed (the user has been told) or the delivery failed.
    bool ShowReport(QObject *objFormCovering = nullptr);

    LayoutReport &layout() { return m_layout; }
    const IstruzioneReport &istruzione() const { return m_istruzione; }

    // The layout file used for a name: the company's copy, else the given path, else the copy
    // shipped with the program. Empty when none exists.
    static QString trovaLayout(const QString &nomeReport);

    // Runs a statement on a read-only connection to the same database. False with the
    // database's message in *errore.
    static bool eseguiSolaLettura(DatabaseAzienda &db,
                                  const IstruzioneReport &istruzione,
                                  RigheReport &out,
                                  QString *errore);

    // The result columns that take a currency column of the tables the statement reads: the
    // column of the same name, its type as the schema declares it. A computed column under a
    // name of its own is not one.
    static QSet<int> colonneValuta(const QString &sql, const QStringList &colonne);

    // Draws the whole report on the print object (after StartDoc, before EndDoc).
    static void disegna(clsVelograf &stampa, const LayoutReport &layout, const RigheReport &righe);

private:
    clsVelograf &m_stampa;
    DatabaseAzienda *m_db = nullptr;
    LayoutReport m_layout;
    IstruzioneReport m_istruzione;
};
