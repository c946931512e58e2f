// What Windows screen readers (Narrator, NVDA) are given of the three windows
// through UI Automation: every control's name, control type and access key,
// the links and pictures, the panel's controls off screen while it is folded,
// and what is raised when a password is made.
//
// The reader is a UI Automation client on a thread of its own in this
// process: the window's thread must stay free to answer it, and the process
// protection that keeps other programs out does not stand between them.
// Only what Wine's UI Automation has is used: a walker over every element,
// GetCurrentPropertyValueEx and automation event handlers.
#include <initguid.h>

#include "bestellung1.h"
#include "button3d.h"
#include "copyright1.h"
#include "desktop_look.h"
#include "random_source.h"
#include "zyk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <uiautomation.h>
#include <windows.h>

using zykgen::bestellung1;
using zykgen::Button3D;
using zykgen::copyright1;
using zykgen::zyk;

namespace {

struct Element {
    QString name;
    int controlType = 0;
    QString accessKey;
    QString automationId;
    bool offscreen = false;
};

QString bstrText(const VARIANT &value)
{
    return value.vt == VT_BSTR && value.bstrVal ? QString::fromWCharArray(value.bstrVal) : QString();
}

// One element's properties; what the provider does not give stays empty.
Element describe(IUIAutomationElement *element)
{
    Element e;
    VARIANT value;
    auto read = [&](PROPERTYID id) {
        VariantInit(&value);
        if (FAILED(element->GetCurrentPropertyValueEx(id, TRUE, &value)))
            value.vt = VT_EMPTY;
    };
    read(UIA_NamePropertyId);
    e.name = bstrText(value);
    VariantClear(&value);
    read(UIA_ControlTypePropertyId);
    e.controlType = value.vt == VT_I4 ? value.lVal : 0;
    VariantClear(&value);
    read(UIA_AccessKeyPropertyId);
    e.accessKey = bstrText(value);
    VariantClear(&value);
    read(UIA_AutomationIdPropertyId);
    e.automationId = bstrText(value);
    VariantClear(&value);
    read(UIA_IsOffscreenPropertyId);
    e.offscreen = value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE;
    VariantClear(&value);
    return e;
}

template <typename T>
struct Released {
    T *p = nullptr;
    ~Released()
    {
        if (p)
            p->Release();
    }
    T **operator&() { return &p; }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Runs job on a thread with COM of its own (as a reader's), while this
// thread goes on answering the window system and UI Automation. False if
// it did not end in time.
bool onReaderThread(const std::function<void(IUIAutomation *)> &job, int timeoutMs = 60000)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread reader([job, done] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            Released<IUIAutomation> automation;
            if (SUCCEEDED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                           reinterpret_cast<void **>(&automation))))
                job(automation.p);
        }
        CoUninitialize();
        *done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!*done && timer.elapsed() < timeoutMs)
        QTest::qWait(20);
    if (*done) {
        reader.join();
        return true;
    }
    // Stuck inside UI Automation: it cannot be stopped, only left behind.
    reader.detach();
    return false;
}

// Visits every element under root, depth first, as a reader walking the
// whole tree meets them, until visit answers true. False if it never did
// or the walk could not start.
bool walk(IUIAutomation *automation, IUIAutomationElement *root,
          const std::function<bool(IUIAutomationElement *)> &visit)
{
    Released<IUIAutomationCondition> every;
    Released<IUIAutomationTreeWalker> walker;
    if (FAILED(automation->CreateTrueCondition(&every)) || FAILED(automation->CreateTreeWalker(every.p, &walker)))
        return false;
    int visited = 0;
    std::function<bool(IUIAutomationElement *, int)> down = [&](IUIAutomationElement *element, int depth) {
        if (visit(element))
            return true;
        if (depth > 12 || ++visited > 400)
            return false;
        IUIAutomationElement *child = nullptr;
        walker->GetFirstChildElement(element, &child);
        while (child) {
            const bool done = down(child, depth + 1);
            IUIAutomationElement *next = nullptr;
            if (!done)
                walker->GetNextSiblingElement(child, &next);
            child->Release();
            if (done)
                return true;
            child = next;
        }
        return false;
    };
    return down(root, 0);
}

// Every element of window.
QList<Element> readTree(QWidget *window)
{
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    QList<Element> elements;
    const bool ended = onReaderThread([&](IUIAutomation *automation) {
        Released<IUIAutomationElement> root;
        if (SUCCEEDED(automation->ElementFromHandle(hwnd, &root)) && root)
            walk(automation, root.p, [&](IUIAutomationElement *element) {
                elements << describe(element);
                return false;
            });
    });
    if (!ended)
        qWarning("UI Automation did not finish walking the window's elements");
    return elements;
}

QString listed(const QList<Element> &elements)
{
    QStringList lines;
    for (const Element &e : elements)
        lines << QStringLiteral("  %1 [%2] key %3 id %4%5")
                     .arg(e.name)
                     .arg(e.controlType)
                     .arg(e.accessKey, e.automationId, e.offscreen ? QStringLiteral(" offscreen") : QString());
    return lines.join(QLatin1Char('\n'));
}

const Element *named(const QList<Element> &elements, const QString &name)
{
    for (const Element &e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

// The first element named name under root.
HRESULT findNamed(IUIAutomation *automation, IUIAutomationElement *root, const wchar_t *name,
                  IUIAutomationElement **found)
{
    *found = nullptr;
    const QString wanted = QString::fromWCharArray(name);
    return walk(automation, root,
                [&](IUIAutomationElement *element) {
                    if (describe(element).name != wanted)
                        return false;
                    element->AddRef();
                    *found = element;
                    return true;
                })
        ? S_OK
        : E_FAIL;
}

// Automation events from one window, as a reader listening to it receives
// them. Wine hands them over while the window's thread is still raising
// them, so the senders are asked who they are only afterwards.
class EventListener : public IUIAutomationEventHandler {
public:
    ~EventListener()
    {
        for (const auto &event : m_events)
            event.second->Release();
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override
    {
        if (riid == IID_IUnknown || riid == IID_IUIAutomationEventHandler) {
            *out = static_cast<IUIAutomationEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement *sender, EVENTID id) override
    {
        if (!sender)
            return S_OK;
        sender->AddRef();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.emplace_back(id, sender);
        return S_OK;
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_events.size());
    }
    // "event from name [control type]" for each event; on the reader's thread.
    QStringList described()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList lines;
        for (const auto &event : m_events) {
            const Element e = describe(event.second);
            lines << QStringLiteral("%1 from %2 [%3]").arg(event.first).arg(e.name).arg(e.controlType);
        }
        return lines;
    }

private:
    std::atomic<ULONG> m_refs{1};
    std::mutex m_mutex;
    std::vector<std::pair<EVENTID, IUIAutomationElement *>> m_events;
};

} // namespace

class TestUiaWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void foldedPanelIsOffscreen();
    void generatingIsAnnounced();

private:
    QList<Element> treeOf(const QString &window);

    zykgen::SystemRandomSource m_random;
    QHash<QString, QList<Element>> m_trees;
};

void TestUiaWindows::initTestCase()
{
    zykgen::applyDesktopLook(*qApp);
}

// Each window is walked once, shown as the user meets it (the panel of the
// main window unfolded, so that all of it is on screen).
QList<Element> TestUiaWindows::treeOf(const QString &window)
{
    if (m_trees.contains(window))
        return m_trees.value(window);
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("main"))
        shown = std::make_unique<zyk>(m_random);
    else if (window == QLatin1String("about"))
        shown = std::make_unique<copyright1>();
    else
        shown = std::make_unique<bestellung1>();
    shown->show();
    if (!QTest::qWaitForWindowExposed(shown.get()))
        return {};
    if (auto *main = qobject_cast<zyk *>(shown.get())) {
        const int folded = main->width();
        QTest::mouseClick(main->findChild<Button3D *>(QStringLiteral("Button3D3")), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return main->width() > folded; }, 5000))
            return {};
    }
    m_trees.insert(window, readTree(shown.get()));
    qInfo("%s window through UI Automation:\n%s", qPrintable(window), qPrintable(listed(m_trees.value(window))));
    return m_trees.value(window);
}

void TestUiaWindows::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("controlType");
    QTest::addColumn<QString>("accessKey");

    const QString none;
    QTest::newRow("main: window") << "main" << QStringLiteral("ZYK  Veltrano V1.0   -   FREEWARE")
                                  << int(UIA_WindowControlTypeId) << none;
    QTest::newRow("main: generate") << "main" << QStringLiteral("Passwort generieren") << int(UIA_ButtonControlTypeId)
                                    << QStringLiteral("Alt+G");
    QTest::newRow("main: copy") << "main" << QStringLiteral("Passwort kopieren") << int(UIA_ButtonControlTypeId)
                                << QStringLiteral("Alt+K");
    QTest::newRow("main: leave") << "main" << QStringLiteral("Programm beenden") << int(UIA_ButtonControlTypeId)
                                 << QStringLiteral("Alt+P");
    QTest::newRow("main: fold") << "main" << QStringLiteral("Information schließen") << int(UIA_ButtonControlTypeId)
                                << none;
    QTest::newRow("main: letters and digits") << "main" << QStringLiteral("Buchstaben und Zahlen")
                                              << int(UIA_RadioButtonControlTypeId) << QStringLiteral("Alt+B");
    QTest::newRow("main: digits") << "main" << QStringLiteral("nur Zahlen") << int(UIA_RadioButtonControlTypeId)
                                  << QStringLiteral("Alt+Z");
    // Qt keeps the letter's case as the caption has it.
    QTest::newRow("main: letters") << "main" << QStringLiteral("nur Buchstaben") << int(UIA_RadioButtonControlTypeId)
                                   << QStringLiteral("Alt+u");
    QTest::newRow("main: length") << "main" << QStringLiteral("Passwortlänge") << int(UIA_ComboBoxControlTypeId)
                                  << none;
    QTest::newRow("main: password") << "main" << QStringLiteral("Das erstellte Passwort") << int(UIA_EditControlTypeId)
                                    << none;
    QTest::newRow("main: heading") << "main" << QStringLiteral("ZYK Veltrano") << int(UIA_TextControlTypeId) << none;
    QTest::newRow("main: panel heading") << "main" << QStringLiteral("Informationen") << int(UIA_TextControlTypeId)
                                         << none;
    QTest::newRow("main: about") << "main" << QStringLiteral("Copyright") << int(UIA_ButtonControlTypeId)
                                 << QStringLiteral("Alt+C");
    QTest::newRow("main: order form") << "main" << QStringLiteral("Weitere Programme von uns")
                                      << int(UIA_ButtonControlTypeId) << QStringLiteral("Alt+W");
    QTest::newRow("main: home page") << "main" << QStringLiteral("Besuchen Sie unsere Homepage")
                                     << int(UIA_ButtonControlTypeId) << QStringLiteral("Alt+B");

    QTest::newRow("about: window") << "about" << QStringLiteral("Copyright") << int(UIA_WindowControlTypeId) << none;
    QTest::newRow("about: heading") << "about" << QStringLiteral("ZYK Veltrano") << int(UIA_TextControlTypeId) << none;
    QTest::newRow("about: version") << "about" << QStringLiteral("Version 1.0") << int(UIA_TextControlTypeId) << none;
    QTest::newRow("about: licence") << "about" << QStringLiteral("Lizenz: FREEWARE") << int(UIA_TextControlTypeId)
                                    << none;
    QTest::newRow("about: icon") << "about" << QStringLiteral("Programmsymbol") << int(UIA_ImageControlTypeId) << none;
    QTest::newRow("about: logo") << "about" << QStringLiteral("Logo von Quorvin") << int(UIA_ImageControlTypeId)
                                 << none;
    QTest::newRow("about: home page") << "about" << QStringLiteral("https://www.quorvin.example/")
                                      << int(UIA_HyperlinkControlTypeId) << none;
    QTest::newRow("about: mail") << "about" << QStringLiteral("support@quorvin.example")
                                 << int(UIA_HyperlinkControlTypeId) << none;
    QTest::newRow("about: okay") << "about" << QStringLiteral("Okay") << int(UIA_ButtonControlTypeId)
                                 << QStringLiteral("Alt+O");

    QTest::newRow("order: window") << "order" << QStringLiteral("Weitere Programme von Quorvin")
                                   << int(UIA_WindowControlTypeId) << none;
    QTest::newRow("order: form") << "order" << QStringLiteral("Bestellformular") << int(UIA_EditControlTypeId) << none;
    QTest::newRow("order: print") << "order" << QStringLiteral("Bestellung drucken") << int(UIA_ButtonControlTypeId)
                                  << QStringLiteral("Alt+B");
    QTest::newRow("order: back") << "order" << QStringLiteral("Zurück") << int(UIA_ButtonControlTypeId)
                                 << QStringLiteral("Alt+Z");
}

void TestUiaWindows::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, controlType);
    QFETCH(QString, accessKey);

    const QList<Element> tree = treeOf(window);
    QVERIFY2(tree.size() > 3,
             qPrintable(QStringLiteral("UI Automation gave %1 elements:\n%2").arg(tree.size()).arg(listed(tree))));
    const Element *found = named(tree, name);
    QVERIFY2(found, qPrintable(QStringLiteral("no element named \"%1\" among:\n%2").arg(name, listed(tree))));
    QCOMPARE(found->controlType, controlType);
    if (!accessKey.isEmpty())
        QCOMPARE(found->accessKey, accessKey);
    QVERIFY2(!found->offscreen, qPrintable(name + QStringLiteral(" is reported off screen")));
}

// Folded, the panel lies outside the window: a reader must not read it out.
void TestUiaWindows::foldedPanelIsOffscreen()
{
    zyk window(m_random);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList panel = {QStringLiteral("Copyright"), QStringLiteral("Weitere Programme von uns"),
                               QStringLiteral("Besuchen Sie unsere Homepage"), QStringLiteral("Informationen")};
    for (bool folded : {true, false}) {
        const QList<Element> tree = readTree(&window);
        for (const QString &name : panel) {
            const Element *found = named(tree, name);
            QVERIFY2(found, qPrintable(QStringLiteral("no element named \"%1\" among:\n%2").arg(name, listed(tree))));
            QVERIFY2(found->offscreen == folded,
                     qPrintable(QStringLiteral("%1 %2 off screen with the panel %3")
                                    .arg(name, found->offscreen ? "is" : "is not", folded ? "folded" : "unfolded")));
        }
        if (folded)
            QTest::mouseClick(window.findChild<Button3D *>(QStringLiteral("Button3D3")), Qt::LeftButton);
    }
}

// A reader listening to the window learns the new password without the
// focus moving. Qt raises two things: a notification with "Das erstellte
// Passwort: …" (what Narrator and NVDA speak) and the password box's text
// change. Wine 10 takes the notification but does not pass it on (its
// UiaRaiseNotificationEvent is a stub), so under Wine the reader can only
// be shown to get the text change; a notification, where it arrives, must
// come from the main window.
void TestUiaWindows::generatingIsAnnounced()
{
    zyk window(m_random);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto hwnd = reinterpret_cast<HWND>(window.winId());

    EventListener listener;
    std::atomic<bool> listening{false}, stop{false}, ended{false};
    QString failure;
    QStringList seen;
    std::thread reader([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            Released<IUIAutomation> automation;
            Released<IUIAutomationElement> root;
            HRESULT hr = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                          reinterpret_cast<void **>(&automation));
            if (SUCCEEDED(hr))
                hr = automation->ElementFromHandle(hwnd, &root);
            // Each on the element it comes from: Wine 10 deadlocks placing
            // an event of a child within a subtree while the window raises it.
            Released<IUIAutomationElement> box;
            if (SUCCEEDED(hr))
                hr = findNamed(automation.p, root.p, L"Das erstellte Passwort", &box);
            if (SUCCEEDED(hr))
                hr = automation->AddAutomationEventHandler(UIA_NotificationEventId, root.p, TreeScope_Element, nullptr,
                                                           &listener);
            if (SUCCEEDED(hr))
                hr = automation->AddAutomationEventHandler(UIA_Text_TextChangedEventId, box.p, TreeScope_Element,
                                                           nullptr, &listener);
            if (FAILED(hr))
                failure = QStringLiteral("listening to the window failed: 0x%1").arg(ulong(hr), 8, 16);
            listening = true;
            while (!stop)
                Sleep(20);
            if (automation)
                automation->RemoveAllEventHandlers();
            seen = listener.described();
        }
        CoUninitialize();
        ended = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(listening.load(), 30000);

    if (failure.isEmpty()) {
        QTest::mouseClick(window.findChild<Button3D *>(QStringLiteral("Button3D1")), Qt::LeftButton);
        QVERIFY(!window.findChild<QLineEdit *>(QStringLiteral("genPW"))->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(listener.count() > 0, 10000);
        // Whatever else follows it.
        QTest::qWait(1000);
    }
    stop = true;
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 30000);
    reader.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    qInfo("a reader listening to the main window got: %s", qPrintable(seen.join(QStringLiteral("; "))));
    const QString textChanged = QStringLiteral("%1 from Das erstellte Passwort [%2]")
                                    .arg(UIA_Text_TextChangedEventId)
                                    .arg(UIA_EditControlTypeId);
    QVERIFY2(seen.contains(textChanged), "the password box's text change did not reach the reader");
    const QString notification = QStringLiteral("%1 from ").arg(UIA_NotificationEventId);
    const QString fromWindow = notification
        + QStringLiteral("%1 [%2]").arg(window.windowTitle()).arg(UIA_WindowControlTypeId);
    bool notified = false;
    for (const QString &event : seen) {
        if (event.startsWith(notification)) {
            notified = true;
            QCOMPARE(event, fromWindow);
        }
    }
    // Said in the output, so that a pass is not read as the notification
    // having been seen.
    if (!notified)
        qInfo("not checked: the notification with the new password; none reached the reader "
              "(Wine 10's UiaRaiseNotificationEvent passes nothing on)");
}

QTEST_MAIN(TestUiaWindows)
#include "tst_uia_windows.moc"
