// The WebSocket connection over the Debian WebSocket library with standalone asio. This one source is
// built as C++17: the library's headers use constructor template-ids that C++20 refuses.
#define ASIO_STANDALONE
#include <TorvelSdk/WebSocketTransport.h>

#include <cstdint>
#include <utility>

#include <asio/ip/address.hpp>
#include <asio/ssl.hpp>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>
#include <websocketpp/uri.hpp>

namespace TorvelSdk::Detail {

namespace {

bool IsLoopbackHost(std::string host) {
    if (host == "localhost") return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    asio::error_code ec;
    const asio::ip::address a = asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

}  // namespace

struct Endpoint {
    virtual ~Endpoint() = default;
    virtual bool Connect(const std::string& url, std::string& error) = 0;
    virtual void Send(std::string_view text) = 0;
    virtual void Close() = 0;
    virtual void Poll() = 0;
    virtual bool IsOpen() const = 0;
    // Drops the connection silently.
    virtual void Drop() = 0;
};

template <class Config, bool kTls>
struct EndpointOf final : Endpoint {
    using Client = websocketpp::client<Config>;
    using MessagePtr = typename Config::message_type::ptr;

    WebSocketTransport::Handlers& handlers;
    Client client;
    websocketpp::connection_hdl hdl;
    bool connecting = false;
    bool open = false;
    uint64_t generation = 0;  // handlers of a dropped connection are ignored
    std::string host;

    EndpointOf(WebSocketTransport::Handlers& h, std::size_t maxMessageBytes) : handlers(h) {
        client.clear_access_channels(websocketpp::log::alevel::all);
        client.clear_error_channels(websocketpp::log::elevel::all);
        client.init_asio();
        client.start_perpetual();  // Poll() never finds the loop stopped
        client.set_max_message_size(maxMessageBytes);
        if constexpr (kTls) {
            client.set_tls_init_handler([this](websocketpp::connection_hdl) {
                auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
                ctx->set_default_verify_paths();
                ctx->set_verify_mode(asio::ssl::verify_peer);
                ctx->set_verify_callback(asio::ssl::host_name_verification(host));
                return ctx;
            });
        }
    }

    ~EndpointOf() override {
        Drop();
        client.stop_perpetual();
        client.stop();
    }

    void Drop() override {
        ++generation;
        if (!connecting && !open) return;
        connecting = open = false;
        std::error_code ec;
        if (auto con = client.get_con_from_hdl(hdl, ec); !ec && con) {
            if (con->get_state() == websocketpp::session::state::open)
                con->close(websocketpp::close::status::going_away, "", ec);
            else
                con->terminate(ec);
        }
    }

    bool Connect(const std::string& url, std::string& error) override {
        Drop();
        std::error_code ec;
        typename Client::connection_ptr con = client.get_connection(url, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        host = con->get_host();
        const uint64_t gen = generation;
        con->set_open_handler([this, gen](websocketpp::connection_hdl) {
            if (gen != generation) return;
            connecting = false;
            open = true;
            if (handlers.onOpen) handlers.onOpen();
        });
        con->set_message_handler([this, gen](websocketpp::connection_hdl, MessagePtr msg) {
            if (gen != generation) return;
            if (msg->get_opcode() != websocketpp::frame::opcode::text) return;
            if (handlers.onMessage) handlers.onMessage(msg->get_payload());
        });
        con->set_fail_handler([this, gen](websocketpp::connection_hdl h) {
            if (gen != generation) return;
            std::error_code e;
            std::string reason = "connection failed";
            if (auto c = client.get_con_from_hdl(h, e); !e && c) reason = c->get_ec().message();
            Lost(std::move(reason));
        });
        con->set_close_handler([this, gen](websocketpp::connection_hdl h) {
            if (gen != generation) return;
            std::error_code e;
            std::string reason = "closed";
            if (auto c = client.get_con_from_hdl(h, e); !e && c) {
                reason = "closed (" + std::to_string(c->get_remote_close_code()) + ")";
                if (c->get_ec()) reason += ": " + c->get_ec().message();
            }
            Lost(std::move(reason));
        });
        hdl = con->get_handle();
        connecting = true;
        client.connect(con);
        return true;
    }

    void Lost(std::string reason) {
        connecting = open = false;
        ++generation;
        if (handlers.onClosed) handlers.onClosed(std::move(reason));
    }

    void Send(std::string_view text) override {
        if (!open) return;
        std::error_code ec;
        client.send(hdl, std::string(text), websocketpp::frame::opcode::text, ec);
    }

    void Close() override {
        if (!open) {
            if (connecting) Drop();  // not up yet: nothing to say goodbye to
            return;
        }
        std::error_code ec;
        client.close(hdl, websocketpp::close::status::normal, "", ec);
    }

    void Poll() override { client.poll(); }
    bool IsOpen() const override { return open; }
};

struct WebSocketTransport::Impl {
    Handlers handlers;
    std::size_t maxMessageBytes;
    std::unique_ptr<Endpoint> plain, secure;
    Endpoint* current = nullptr;
};

WebSocketTransport::WebSocketTransport(Handlers handlers, std::size_t maxMessageBytes)
    : impl_(std::make_unique<Impl>()) {
    impl_->handlers = std::move(handlers);
    impl_->maxMessageBytes = maxMessageBytes;
}

WebSocketTransport::~WebSocketTransport() = default;

bool WebSocketTransport::IsAllowedUrl(std::string_view url, std::string& error) {
    const websocketpp::uri u{std::string(url)};
    if (!u.get_valid() || (u.get_scheme() != "ws" && u.get_scheme() != "wss")) {
        error = "not a ws:// or wss:// address";
        return false;
    }
    if (!u.get_secure() && !IsLoopbackHost(u.get_host())) {
        error = "plain ws:// is allowed only to loopback hosts";
        return false;
    }
    return true;
}

bool WebSocketTransport::Connect(const std::string& url, std::string& error) {
    if (!IsAllowedUrl(url, error)) return false;
    const bool tls = websocketpp::uri(url).get_secure();
    std::unique_ptr<Endpoint>& slot = tls ? impl_->secure : impl_->plain;
    if (!slot) {
        if (tls)
            slot = std::make_unique<EndpointOf<websocketpp::config::asio_tls_client, true>>(
                impl_->handlers, impl_->maxMessageBytes);
        else
            slot = std::make_unique<EndpointOf<websocketpp::config::asio_client, false>>(
                impl_->handlers, impl_->maxMessageBytes);
    }
    if (impl_->current && impl_->current != slot.get()) impl_->current->Drop();  // switching scheme
    impl_->current = slot.get();
    return slot->Connect(url, error);
}

void WebSocketTransport::Send(std::string_view text) {
    if (impl_->current) impl_->current->Send(text);
}

void WebSocketTransport::Close() {
    if (impl_->current) impl_->current->Close();
}

void WebSocketTransport::Poll() {
    if (impl_->plain) impl_->plain->Poll();
    if (impl_->secure) impl_->secure->Poll();
}

bool WebSocketTransport::IsOpen() const {
    return impl_->current && impl_->current->IsOpen();
}

}  // namespace TorvelSdk::Detail
