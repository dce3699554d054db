#pragma once

#include "controls/ui/CampoCodice.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class GestoreCampi;
class QLabel;
class QLineEdit;
class QToolBar;

// A print selection window: the tool bar with "mnuStampa" and "mnuEsci" (a tool first
// validates the focused field), Enter that prints, and the selection fields of an archive code
// or of a zone and subzone, each with its lookup on F4 and its check on leaving.
class FinestraStampa : public QDialog
{
    Q_OBJECT

public:
    // Prints with the window's selection; false when nothing was printed.
    virtual bool Stampa() = 0;

    // The zone and subzone of a selection.
    struct Zone
    {
        // The description of a zone (empty subzone) or of a subzone; nullopt when unknown.
        std::function<std::optional<QString>(const QString &zona, const QString &sottozona)> descrivi;
        // On the zone field; the answer holds the zone, a blank and the subzone.
        CampoCodice::Ricerca cerca;
        // A caption whose click opens the zone's lookup, as F4 does.
        QWidget *etichetta = nullptr;
    };

protected:
    explicit FinestraStampa(QWidget *parent = nullptr);
    ~FinestraStampa() override;

    // After the form is set up: the tool bar above it (or the form's own "acbControlli" with
    // "mnuStampa" and "mnuEsci"); `invioStampa` false leaves Enter to the dialog.
    void preparaStampa(bool invioStampa = true);
    // After preparaStampa, in a window whose print starts a run: the print tool becomes
    // "mnuElabora" with `testo`.
    void strumentoElabora(const QString &testo = QStringLiteral("Elabo&ra"));
    // A code field of an archive: F3 runs the field's `f3` or `comando` (a window that has
    // neither handles F3 itself); in a numeric code (`cifre`) letters open the lookup, in
    // any other they are part of the code; nothing or zeros empty the code and
    // its description box; a code the archive lacks beeps, shows the field's message ("CODICE
    // non in archivio." when it has none) with the caption as title and keeps the focus.
    void codiceArchivio(QLineEdit *codice, CampoCodice regole);
    // The zone ("CODICE ZONA non in archivio.") and its subzone; F4 on either looks up both.
    void zonaSottozona(
        QLineEdit *codiceZona, QLineEdit *zona, QLineEdit *codiceSottozona, QLineEdit *sottozona, Zone regole);
    // `stato` shows the status tip of the field that takes the focus in this window.
    void statoDelCampo(QLabel *stato);

    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;

private:
    // Stampa() from the tool or Enter; the keys go back to the field they were in, also when a
    // print dialog of its own closed (cancelled at the destination) left no window active.
    void stampaDallaFinestra();
    bool validaCodice(QLineEdit *codice);
    void cercaCodice(QLineEdit *codice);
    bool validaZona();
    bool validaSottozona();
    void cercaZona();

    QHash<QLineEdit *, CampoCodice> m_codici;
    QHash<QObject *, QLineEdit *> m_etichette;
    QLineEdit *m_codiceZona = nullptr;
    QLineEdit *m_zona = nullptr;
    QLineEdit *m_codiceSottozona = nullptr;
    QLineEdit *m_sottozona = nullptr;
    Zone m_zone;
    bool m_invioStampa = true;
};
