// PostCSS runs Tailwind and adds vendor prefixes for the embedded web view.
export default {
  plugins: { tailwindcss: {}, autoprefixer: {} },
};
