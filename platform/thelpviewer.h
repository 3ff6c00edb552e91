// A window showing the pages of a compiled help file, with Back, Forward and Home.
#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <memory>

class QToolButton;
class TChmFile;

// Pages, pictures and stylesheets come out of the help file; links elsewhere go to the desktop.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget *parent = nullptr);
    ~THelpBrowser() override;

    void SetFile(std::unique_ptr<TChmFile> file);
    // Where a path inside the help file is shown from.
    static QUrl UrlFor(const QString &path);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void FollowLink(const QUrl &url);

    std::unique_ptr<TChmFile> FFile;
};

// Top-level and ownerless: it outlives the dialog that asked for it. It is not blocked by a
// modal dialog, so help can be read beside the dialog it explains.
class THelpViewer : public QWidget {
    Q_OBJECT
public:
    // The one viewer, created when needed, showing `file`'s default topic and raised; null,
    // and no window, when the file holds no page that can be read.
    static THelpViewer *ShowTopic(std::unique_ptr<TChmFile> file);
    // The one viewer, if open.
    static THelpViewer *Instance();

protected:
    bool event(QEvent *event) override;

private:
    THelpViewer();
    void ShowDefaultTopic();
    void FollowModalWindow();

    THelpBrowser *FBrowser;
    QToolButton *FBack, *FForward, *FHome;
    QUrl FHomeUrl;
    QMetaObject::Connection FModalHidden;
};
