#pragma once

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;

// The button beside a customer's e-invoice recipient code: writes the conventional codes, and
// for a public body fills name, address, contacts and tax code from the public-administration
// index through the maker's query tool; it also requests and keeps the index's authorisation
// id. The window binds its fields when the button gets the focus.
class CommandWSFE : public QWidget
{
    Q_OBJECT

public:
    explicit CommandWSFE(QWidget *parent = nullptr);

    QPointer<QWidget> ComboboxTipoSoggetto;
    QPointer<QWidget> TextboxIDUnivoco;
    QPointer<QWidget> TextboxRagioneSociale;
    QPointer<QWidget> TextboxProvincia;
    QPointer<QWidget> TextboxLocalita;
    QPointer<QWidget> TextboxCap;
    QPointer<QWidget> TextboxIndirizzo;
    QPointer<QWidget> TextboxTelefono;
    QPointer<QWidget> TextboxFax;
    QPointer<QWidget> TextboxEmail;
    QPointer<QWidget> TextboxContatto;
    QPointer<QWidget> TextboxCF;

    // Runs the tool and waits for its end; opens a web page (both replaced in tests).
    std::function<bool(const QStringList &rigaDiComando)> esegui;
    std::function<bool(const QUrl &)> apri;
    // Asks the authorisation id (replaced in tests); nullopt when cancelled.
    std::function<std::optional<QString>(const QString &proposta)> chiediAuthId;

    QToolButton *pulsante() const { return m_cmd; }
    QMenu *menu() const { return m_menu; }

private:
    void codiceConvenzionale(const QString &codice);
    void compilaDaWebService();
    void inserisciAuthId();

    QToolButton *m_cmd;
    QMenu *m_menu;
};
