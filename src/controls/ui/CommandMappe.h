#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

// The map button beside an address block: shows the record's address on the map service, or
// the route from the firm's own address (IndirizzoFrom) to it, in the default browser. The
// window binds the address fields when the button gets the focus.
class CommandMappe : public QWidget
{
    Q_OBJECT

public:
    explicit CommandMappe(QWidget *parent = nullptr);

    QPointer<QWidget> TextboxIndirizzo;
    QPointer<QWidget> TextboxCap;
    QPointer<QWidget> TextboxLocalita;
    QPointer<QWidget> TextboxProvincia;
    QPointer<QWidget> TextboxDescrizioneNazione;
    // The start of a route, already composed; empty by default.
    QString IndirizzoFrom;

    void SetControlliDestinazioneFrom(
        QWidget *indirizzo, QWidget *cap, QWidget *localita, QWidget *provincia, QWidget *nazione);
    QString GetStringGoogleMapPercorso() const;
    // The bound fields' address, composed for the map service.
    QString indirizzoComposto() const;

    // Opens an address (the default browser; replaced in tests).
    std::function<bool(const QUrl &)> apri;

    QToolButton *pulsante() const { return m_cmd; }
    QMenu *menu() const { return m_menu; }

private:
    QToolButton *m_cmd;
    QMenu *m_menu;
};
