// The WebSocket connection over the Debian WebSocket library with standalone asio. This one source is
// built as C++17: the library's headers use constructor template-ids that C++20 refuses.
#define ASIO_STANDALONE
#include <TorvelSdk/WebSocketTransport.h>

#include <cstdint>
#include <utility>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <asio/ip/address.hpp>
#include <asio/ssl.hpp>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>
#include <websocketpp/uri.hpp>

namespace TorvelSdk::Detail {

namespace {

// Accepts an IPv6 literal with or without its brackets, so "[::1]" is parsed as "::1". No name
// lookup happens: a name other than exactly "localhost" fails to parse as an address and counts as
// not loopback.
bool IsLoopbackHost(std::string host) {
    if (host == "localhost") return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    asio::error_code ec;
    const asio::ip::address a = asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

}  // namespace

// Hides the library's client type, which differs between plain and TLS connections, so the
// transport can hold either behind one pointer.
struct Endpoint {
    virtual ~Endpoint() = default;
    virtual bool Connect(const std::string& url, std::string& error) = 0;
    virtual bool Send(std::string_view text) = 0;
    virtual std::size_t Buffered() = 0;
    virtual void Close() = 0;
    virtual void Poll() = 0;
    virtual bool IsOpen() const = 0;
    // Drops the connection silently.
    virtual void Drop() = 0;
};

// One client with its own event loop, reused for successive connections. At most one of connecting
// and open is set, and both are clear when idle. Library callbacks capture the generation they
// were made in and do nothing once it has moved on.
template <class Config, bool kTls>
struct EndpointOf final : Endpoint {
    using Client = websocketpp::client<Config>;
    using MessagePtr = typename Config::message_type::ptr;

    // Refers to the transport's own handlers, so this object must not outlive them.
    WebSocketTransport::Handlers& handlers;
    std::size_t maxBuffered;
    Client client;
    websocketpp::connection_hdl hdl;
    bool connecting = false;
    bool open = false;
    uint64_t generation = 0;  // handlers of a dropped connection are ignored
    std::string host;
    WebSocketTransport::Tls tls;
    std::shared_ptr<asio::ssl::context> context;
    std::string refusal;  // why the certificate check refused this connection

    EndpointOf(WebSocketTransport::Handlers& h, std::size_t maxMessageBytes, WebSocketTransport::Tls t)
        : handlers(h), maxBuffered(maxMessageBytes), tls(std::move(t)) {
        client.clear_access_channels(websocketpp::log::alevel::all);
        client.clear_error_channels(websocketpp::log::elevel::all);
        // Creates the event loop that start_perpetual acts on, so it has to come first.
        client.init_asio();
        client.start_perpetual();  // Poll() never finds the loop stopped
        client.set_max_message_size(maxMessageBytes);
        // Registered once, but it reads the member when called, so it hands out the context the
        // latest Connect made.
        if constexpr (kTls)
            client.set_tls_init_handler([this](websocketpp::connection_hdl) { return context; });
    }

    // The TLS settings of one connection: the trusted authorities, TLS 1.2 or later, and a check of the
    // chain and the host name that keeps the first reason it refused.
    bool MakeContext(std::string& error) {
        // Built anew for each connection, because the verify callback below is bound to one name
        // and one generation.
        auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1);
        asio::error_code ec;
        if (tls.caFile.empty())
            ctx->set_default_verify_paths(ec);
        else
            ctx->load_verify_file(tls.caFile, ec);
        if (ec) {
            error = tls.caFile.empty() ? "cannot read the system's trust store: " + ec.message()
                                       : "cannot read the CA file " + tls.caFile + ": " + ec.message();
            return false;
        }
        ctx->set_verify_mode(asio::ssl::verify_peer);
        // Copied into the callback, since a later Connect overwrites host.
        const std::string name = tls.hostName.empty() ? host : tls.hostName;
        const uint64_t gen = generation;
        // Runs for certificates along the chain; answering false ends the handshake.
        ctx->set_verify_callback([this, name, gen](bool preverified, asio::ssl::verify_context& vc) {
            auto refuse = [&](std::string why) {
                // The generation test keeps a late check of a dropped connection from writing its
                // reason into the next one's.
                if (gen == generation && refusal.empty()) refusal = std::move(why);
                return false;
            };
            if (!preverified)
                return refuse(std::string("the server's certificate does not verify: ") +
                              X509_verify_cert_error_string(X509_STORE_CTX_get_error(vc.native_handle())));
            // The library compares the name just for the server's own certificate; for the
            // authorities above it, it returns the true passed in.
            if (!asio::ssl::host_name_verification(name)(true, vc))
                return refuse("the server's certificate is not for " + name);
            return true;
        });
        context = std::move(ctx);
        return true;
    }

    // Drop raises the generation first, so nothing the client does while being torn down reaches
    // the handlers.
    ~EndpointOf() override {
        Drop();
        client.stop_perpetual();
        client.stop();
    }

    void Drop() override {
        // Raised even when idle. A callback made in generation 4 finds 5 here and returns, which
        // is what makes the drop silent.
        ++generation;
        if (!connecting && !open) return;
        connecting = open = false;
        std::error_code ec;
        // The handle does not keep the connection alive, so it may already be gone and the lookup
        // has to be checked.
        if (auto con = client.get_con_from_hdl(hdl, ec); !ec && con) {
            // An open peer is sent a closing frame, which later polls carry out; a connection
            // still being made is simply cut.
            if (con->get_state() == websocketpp::session::state::open)
                con->close(websocketpp::close::status::going_away, "", ec);
            else
                con->terminate(ec);
        }
    }

    // Drop must come before the generation is captured. The first Connect runs as generation 1; if
    // it is lost that becomes 2, and the next Connect runs as 3.
    bool Connect(const std::string& url, std::string& error) override {
        Drop();
        // The TLS context is asked for while the connection is made, so it comes first.
        host = websocketpp::uri(url).get_host();
        refusal.clear();
        if constexpr (kTls)
            if (!MakeContext(error)) return false;
        std::error_code ec;
        // Nothing is sent yet, so a failure here is answered through error and no handler runs.
        typename Client::connection_ptr con = client.get_connection(url, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        const uint64_t gen = generation;
        con->set_open_handler([this, gen](websocketpp::connection_hdl) {
            if (gen != generation) return;
            connecting = false;
            open = true;
            if (handlers.onOpen) handlers.onOpen();
        });
        con->set_message_handler([this, gen](websocketpp::connection_hdl, MessagePtr msg) {
            if (gen != generation) return;
            if (msg->get_opcode() != websocketpp::frame::opcode::text) {
                if (handlers.onBinary) handlers.onBinary(msg->get_payload().size());
                return;
            }
            if (handlers.onMessage) handlers.onMessage(msg->get_payload());
        });
        con->set_fail_handler([this, gen](websocketpp::connection_hdl h) {
            if (gen != generation) return;
            std::error_code e;
            std::string reason = "connection failed";
            if (auto c = client.get_con_from_hdl(h, e); !e && c) reason = c->get_ec().message();
            // The certificate check's own reason is more exact than the library's handshake error,
            // so it wins when there is one.
            Lost(refusal.empty() ? std::move(reason) : refusal);
        });
        con->set_close_handler([this, gen](websocketpp::connection_hdl h) {
            if (gen != generation) return;
            std::error_code e;
            std::string reason = "closed";
            if (auto c = client.get_con_from_hdl(h, e); !e && c) {
                // A peer closing with status 1000 gives "closed (1000)", followed by the library's
                // error text if it has one.
                reason = "closed (" + std::to_string(c->get_remote_close_code()) + ")";
                if (c->get_ec()) reason += ": " + c->get_ec().message();
            }
            Lost(std::move(reason));
        });
        hdl = con->get_handle();
        // Set before connect, so a failure reported straight away would clear the flag and not be
        // overwritten. Returning true means the attempt has begun, not that the connection is up.
        connecting = true;
        client.connect(con);
        return true;
    }

    // State is cleared and the generation raised before onClosed runs, so the handler may call
    // Connect itself, and one connection cannot report its loss twice.
    void Lost(std::string reason) {
        connecting = open = false;
        ++generation;
        if (handlers.onClosed) handlers.onClosed(std::move(reason));
    }

    bool Send(std::string_view text) override {
        // Counts the bytes already waiting, not the new text: with a limit of 1000, a message is
        // still taken at 1000 waiting and refused at 1001.
        if (!open || Buffered() > maxBuffered) return false;
        std::error_code ec;
        client.send(hdl, std::string(text), websocketpp::frame::opcode::text, ec);
        // True means the library took the frame, not that the peer received it.
        return !ec;
    }

    std::size_t Buffered() override {
        std::error_code ec;
        auto con = client.get_con_from_hdl(hdl, ec);
        return !ec && con ? con->get_buffered_amount() : 0;
    }

    void Close() override {
        if (!open) {
            if (connecting) Drop();  // not up yet: nothing to say goodbye to
            return;
        }
        std::error_code ec;
        // open stays set until the close handler runs inside Poll, so IsOpen still answers true
        // during the handshake.
        client.close(hdl, websocketpp::close::status::normal, "", ec);
    }

    void Poll() override { client.poll(); }
    bool IsOpen() const override { return open; }
};

// Member order matters: the endpoints refer to handlers, and being declared later they are
// destroyed first.
struct WebSocketTransport::Impl {
    Handlers handlers;
    std::size_t maxMessageBytes;
    WebSocketTransport::Tls tls;
    // Each is created at the first Connect of its scheme and then kept; current points at one of
    // them and owns nothing.
    std::unique_ptr<Endpoint> plain, secure;
    Endpoint* current = nullptr;
};

WebSocketTransport::WebSocketTransport(Handlers handlers, std::size_t maxMessageBytes, Tls tls)
    : impl_(std::make_unique<Impl>()) {
    impl_->handlers = std::move(handlers);
    impl_->maxMessageBytes = maxMessageBytes;
    impl_->tls = std::move(tls);
}

// Defined here because Impl is incomplete in the header, where unique_ptr could not delete it.
WebSocketTransport::~WebSocketTransport() = default;

bool WebSocketTransport::IsAllowedUrl(std::string_view url, std::string& error) {
    const websocketpp::uri u{std::string(url)};
    if (!u.get_valid() || (u.get_scheme() != "ws" && u.get_scheme() != "wss")) {
        error = "not a ws:// or wss:// address";
        return false;
    }
    // A wss address skips the host test, since its server is checked by certificate during the
    // handshake.
    if (!u.get_secure() && !IsLoopbackHost(u.get_host())) {
        error = "plain ws:// is allowed only to loopback hosts";
        return false;
    }
    return true;
}

bool WebSocketTransport::Connect(const std::string& url, std::string& error) {
    // Returns before any state changes, so a refused address leaves a running connection as it
    // was.
    if (!IsAllowedUrl(url, error)) return false;
    const bool tls = websocketpp::uri(url).get_secure();
    std::unique_ptr<Endpoint>& slot = tls ? impl_->secure : impl_->plain;
    if (!slot) {
        if (tls)
            slot = std::make_unique<EndpointOf<websocketpp::config::asio_tls_client, true>>(
                impl_->handlers, impl_->maxMessageBytes, impl_->tls);
        else
            slot = std::make_unique<EndpointOf<websocketpp::config::asio_client, false>>(
                impl_->handlers, impl_->maxMessageBytes, impl_->tls);
    }
    // With an unchanged scheme the endpoint's own Connect does the dropping.
    if (impl_->current && impl_->current != slot.get()) impl_->current->Drop();  // switching scheme
    impl_->current = slot.get();
    return slot->Connect(url, error);
}

bool WebSocketTransport::Send(std::string_view text) {
    return impl_->current && impl_->current->Send(text);
}

std::size_t WebSocketTransport::Buffered() const {
    return impl_->current ? impl_->current->Buffered() : 0;
}

void WebSocketTransport::Close() {
    if (impl_->current) impl_->current->Close();
}

// Both are polled because an endpoint dropped by a scheme change may still have its closing work
// to finish.
void WebSocketTransport::Poll() {
    if (impl_->plain) impl_->plain->Poll();
    if (impl_->secure) impl_->secure->Poll();
}

bool WebSocketTransport::IsOpen() const {
    return impl_->current && impl_->current->IsOpen();
}

}  // namespace TorvelSdk::Detail
